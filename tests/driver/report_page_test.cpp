// The report page as text: every text of the canal escaped and in UTF-8, the sections in order,
// the pictures embedded, the links to the files beside it.
#include "driver/report_page.h"

#include <gtest/gtest.h>

#include <string>

#include "base/base64.h"

namespace {

// The search moves on by one character after a match, so overlapping matches count too: "aaa"
// holds "aa" twice.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ReportPage, TextsAreEscapedAndInUtf8) {
  // Both kinds of quote are escaped as well, since texts also end up inside attributes such as
  // href.
  EXPECT_EQ(HtmlText("a<b>&\"c\" 'd'"), "a&lt;b&gt;&amp;&quot;c&quot; &apos;d&apos;");
  // The input bytes are in code page 437: E6 becomes two bytes of UTF-8, B3 and 01 three each.
  EXPECT_EQ(HtmlText("1 \xE6s \xB3 \x01"), "1 \xC2\xB5s \xE2\x94\x82 \xE2\x98\xBA");  // micro sign, box line, smiley
  // The length is given because a string built from the literal alone would stop at the zero byte;
  // that byte must come out as a blank.
  EXPECT_EQ(HtmlText(std::string("a\0b", 3)), "a b");
}

// A canal whose every text tries to leave its place in the page.
RunReport HostileReport() {
  RunReport r;
  r.canal = "X";
  r.title = "<script>alert(1)</script> & \xE6";
  r.comment = {"</pre><img src=x onerror=alert(2)>", "", "line 3"};
  r.n = 256;
  r.status = 4;
  // The last field of a parameter marks it as unused: the page then shows "not used" in place of a
  // value.
  r.modules = {{1, "Gaussian <noise>", {{"C/N \"in\" dB", "12", "dB", false}, {"Unused", "", "", true}}}};
  // A figure carries its position, name, media type and picture bytes, then the names of the files
  // to link to.
  r.figures = {{3, "Graphics", "image/svg+xml", "<svg/>", {"POS03.csv", "a\"b.svg"}}};
  r.tables = {{"Rates <1>", {"C/N (dB)", "BER"}, {{"16.00", "1.33E-02"}, {"<td>", "x"}}}};
  r.screens = {{"Position 1: <b>", {"C/N = 12 dB", "</pre>"}}};
  r.files = {"RESULTS.CSV"};
  return r;
}

TEST(ReportPage, NoTextOfTheCanalBecomesMarkup) {
  const std::string page = ReportPageHtml(HostileReport());
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img src=x"), std::string::npos);
  EXPECT_EQ(page.find("<noise>"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  // A cell that is not a number gets no "number" class, unlike 16.00 in the row above it.
  EXPECT_NE(page.find("<tr><td>&lt;td&gt;</td><td>x</td></tr>"), std::string::npos);
  EXPECT_NE(page.find("<title>&lt;script&gt;alert(1)&lt;/script&gt; &amp; \xC2\xB5</title>"), std::string::npos);
  // The comment's lines are joined by line breaks, so its empty second line must show as two
  // breaks in a row.
  EXPECT_NE(page.find("&lt;/pre&gt;&lt;img src=x onerror=alert(2)&gt;\n\nline 3\n</pre>"), std::string::npos);
  EXPECT_NE(page.find("<td>C/N &quot;in&quot; dB</td><td class=\"number\">12</td><td>dB</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>Unused</td><td class=\"skipped\">not used</td>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"a&quot;b.svg\">a&quot;b.svg</a>"), std::string::npos);
  EXPECT_NE(page.find("ended with status 4"), std::string::npos);
  // Each pre holds text only: the comment and the one screen.
  EXPECT_EQ(Count(page, "<pre"), 2u);
  // The comment and the screen each contain a closing pre tag of their own; left unescaped, either
  // would raise this count above 2.
  EXPECT_EQ(Count(page, "</pre>"), 2u);
}

TEST(ReportPage, SectionsPicturesTablesAndLinks) {
  const RunReport r = HostileReport();
  const std::string page = ReportPageHtml(r);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  // The policy admits images from data: addresses alone, which is why the picture must be embedded
  // in base64 as checked below.
  EXPECT_NE(page.find("default-src 'none'; img-src data:"), std::string::npos) << "nothing loaded from outside";
  size_t at = 0;
  for (const char* id : {"id=\"comment\"", "id=\"modules\"", "id=\"plots\"", "id=\"tables\"", "id=\"screens\"",
                         "id=\"files\""}) {
    // Each search starts where the last section was found, so a section out of order is reported
    // as missing.
    const size_t found = page.find(id, at);
    // ASSERT ends the test here, because npos would be useless as the start of the next search.
    ASSERT_NE(found, std::string::npos) << id;
    at = found;
  }
  EXPECT_NE(page.find("<img src=\"data:image/svg+xml;base64," + Base64("<svg/>") + "\""), std::string::npos);
  EXPECT_NE(page.find("<figcaption>Position 3, Graphics ("), std::string::npos);
  EXPECT_NE(page.find("<caption>Rates &lt;1&gt;</caption><thead><tr><th>C/N (dB)</th><th>BER</th></tr></thead>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td class=\"number\">16.00</td><td class=\"number\">1.33E-02</td></tr>"),
            std::string::npos);
  // One name comes from the figure's own files and the other from the report's list; both must
  // appear as list links.
  for (const char* file : {"POS03.csv", "RESULTS.CSV"})
    EXPECT_NE(page.find("<li><a href=\"" + std::string(file) + "\">"), std::string::npos) << file;
}

TEST(ReportPage, AnEmptyCanalStillGivesAPage) {
  RunReport r;
  r.canal = "EMPTY";
  const std::string page = ReportPageHtml(r);
  // Without a title the page is named after the canal.
  EXPECT_NE(page.find("<title>Canal EMPTY</title>"), std::string::npos);
  EXPECT_NE(page.find("The canal has no comment."), std::string::npos);
  EXPECT_NE(page.find("The canal holds no module."), std::string::npos);
  EXPECT_NE(page.find("The run showed no screen."), std::string::npos);
  // Comment, modules and screens say in a sentence that they are empty, while plots and files are
  // left out altogether.
  EXPECT_EQ(page.find("id=\"plots\""), std::string::npos);
  EXPECT_EQ(page.find("id=\"files\""), std::string::npos);
}

}  // namespace
