/*
 * Builds the report as one string of HTML from a filled RunReport, without reading or writing
 * files. ReportPageHtml writes the head, the title and the comment, then appends one string from
 * each section function. Data texts become HTML through HtmlText, while Tag and the section
 * functions put finished markup together. Plots and tables vanish when there are none, whereas
 * modules and screens then say so in a sentence.
 */
#include "driver/report_page.h"

#include "base/base64.h"
#include "base/basic_text.h"
#include "figures/svg_canvas.h"
#include "platform/cp437.h"

namespace {

// Layout for screen and print; no address outside the page is ever loaded.
const char* const kStyle =
    "body{font-family:sans-serif;margin:2em auto;max-width:60em;padding:0 1em;color:#111;background:#fff}"
    "h1{font-size:1.6em}h2{margin-top:2em;border-bottom:1px solid #999}"
    "table{border-collapse:collapse;margin:1em 0}th,td{border:1px solid #bbb;padding:.2em .6em;text-align:left}"
    "td.number{text-align:right;font-variant-numeric:tabular-nums}tbody th{background:#eee}"
    "caption{text-align:left;font-weight:bold;padding:.3em 0}"
    "td.skipped{color:#888;font-style:italic}"
    "pre{font-family:monospace;line-height:1.15;background:#f4f4f4;padding:.5em;overflow-x:auto}"
    "pre.screen{background:#000;color:#ddd;display:inline-block;min-width:80ch}"
    "figure{margin:1em 0}figure img{max-width:100%;height:auto;border:1px solid #ccc}";

// Puts `html` and `attributes` in as they are: the caller escapes any data first, and starts the
// attributes with a blank.
std::string Tag(const std::string& name, const std::string& html, const std::string& attributes = "") {
  return "<" + name + attributes + ">" + html + "</" + name + ">";
}

std::string Number(int v) { return LTrim(Str(v)); }

// A text that reads as a number, wholly: shown aligned right.
bool LooksNumeric(const std::string& text) {
  // Looks at the characters, not their order: "1.5E-3" passes, "12 kHz" fails on its blank and
  // letters, and "E5" fails because a number may not begin with the exponent. A text like "1-2"
  // passes too, which costs no more than its alignment.
  const std::string t = Trim(text);
  if (t.empty()) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'D' || c == 'e'))
      return false;
  return (t[0] >= '0' && t[0] <= '9') || t[0] == '.' || t[0] == '-' || t[0] == '+';
}

std::string Cell(const std::string& text) {
  return LooksNumeric(text) ? Tag("td", HtmlText(text), " class=\"number\"") : Tag("td", HtmlText(text));
}

std::string Link(const std::string& file) {
  // The bare file name is the address, so the link works while the file lies in the same folder as
  // the page.
  return "<a href=\"" + HtmlText(file) + "\">" + HtmlText(file) + "</a>";
}

std::string Links(const std::vector<std::string>& files) {
  std::string html;
  for (const std::string& f : files) html += (html.empty() ? "" : ", ") + Link(f);
  return html;
}

std::string Preformatted(const std::vector<std::string>& rows, const std::string& attributes = "") {
  std::string text;
  // Inside "pre" the line break is what separates the rows.
  for (const std::string& row : rows) text += HtmlText(row) + "\n";
  return Tag("pre", text, attributes);
}

std::string ModulesSection(const RunReport& r) {
  std::string html = "<section id=\"modules\">" + Tag("h2", "Modules");
  // This early return has to close the section itself.
  if (r.modules.empty()) return html + Tag("p", "The canal holds no module.") + "</section>\n";
  html += "<table><thead><tr><th>Parameter</th><th>Value</th><th>Unit</th></tr></thead>\n";
  for (const ReportModule& m : r.modules) {
    // Each module gets a table body of its own, headed by a row across the three columns, so the
    // columns line up over the whole canal.
    html += "<tbody><tr><th colspan=\"3\">" + HtmlText(Number(m.position) + "  " + m.title) + "</th></tr>\n";
    for (const ReportParameter& p : m.parameters) {
      // A skipped field shows "not used" in place of its value, which is empty by then.
      const std::string value = p.skipped ? Tag("td", "not used", " class=\"skipped\"") : Cell(p.value);
      html += "<tr>" + Tag("td", HtmlText(p.label)) + value + Tag("td", HtmlText(p.unit)) + "</tr>\n";
    }
    html += "</tbody>\n";
  }
  return html + "</table></section>\n";
}

std::string FiguresSection(const RunReport& r) {
  if (r.figures.empty()) return "";
  std::string html = "<section id=\"plots\">" + Tag("h2", "Plots");
  for (const ReportFigure& f : r.figures) {
    const std::string caption = "Position " + Number(f.position) + ", " + f.module;
    // The picture travels inside the page as base64, since the page's own policy admits images
    // from "data:" addresses alone. The files named in the caption are links and are not needed to
    // show the plot.
    html += "<figure><img src=\"data:" + f.mediaType + ";base64," + Base64(f.picture) + "\" alt=\"" +
            HtmlText("Plot of " + caption) + "\">" +
            Tag("figcaption", HtmlText(caption) + (f.files.empty() ? "" : " (" + Links(f.files) + ")")) +
            "</figure>\n";
  }
  return html + "</section>\n";
}

std::string TableHtml(const ReportTable& t) {
  std::string html = "<table>" + Tag("caption", HtmlText(t.caption));
  html += "<thead><tr>";
  for (const std::string& h : t.headers) html += Tag("th", HtmlText(h));
  html += "</tr></thead><tbody>\n";
  for (const std::vector<std::string>& row : t.rows) {
    html += "<tr>";
    // Alignment is decided cell by cell, so one column can mix numbers aligned right and texts
    // aligned left.
    for (const std::string& cell : row) html += Cell(cell);
    html += "</tr>\n";
  }
  return html + "</tbody></table>\n";
}

std::string TablesSection(const RunReport& r) {
  if (r.tables.empty()) return "";
  std::string html = "<section id=\"tables\">" + Tag("h2", "Tables and results");
  for (const ReportTable& t : r.tables) html += TableHtml(t);
  return html + "</section>\n";
}

std::string ScreensSection(const RunReport& r) {
  std::string html = "<section id=\"screens\">" + Tag("h2", "Screens");
  if (r.screens.empty()) html += Tag("p", "The run showed no screen.");
  for (const ReportScreen& s : r.screens) html += Tag("h3", HtmlText(s.heading)) + Preformatted(s.rows, " class=\"screen\"") + "\n";
  return html + "</section>\n";
}

std::string FilesSection(const RunReport& r) {
  std::vector<std::string> all;
  // The files of the plots come first, in plot order, then the other files of the run. With
  // neither, the section is left out.
  for (const ReportFigure& f : r.figures) all.insert(all.end(), f.files.begin(), f.files.end());
  all.insert(all.end(), r.files.begin(), r.files.end());
  if (all.empty()) return "";
  std::string items;
  for (const std::string& f : all) items += Tag("li", Link(f));
  return "<section id=\"files\">" + Tag("h2", "Files beside this page") + Tag("ul", items) + "</section>\n";
}

}  // namespace

// Converts first and escapes after, so the escaping works on the UTF-8 text that the page declares
// as its character set.
std::string HtmlText(const std::string& text) { return figures::XmlEscaped(platform::Cp437ToUtf8(text)); }

std::string ReportPageHtml(const RunReport& r) {
  // A title of blanks counts as none: canal DEMO is then headed "Canal DEMO".
  const std::string title = Trim(r.title).empty() ? "Canal " + r.canal : Trim(r.title);
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Forbids the browser to load anything except embedded images and the inline style sheet. A
  // script, a web font or an image from a separate file added to this page would be blocked until
  // the policy is changed too.
  html += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
          "style-src 'unsafe-inline'\">\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  html += Tag("title", HtmlText(title)) + "\n" + Tag("style", kStyle) + "\n</head>\n<body>\n";
  html += Tag("h1", HtmlText(title)) + "\n";
  // The sentence is put together as plain text and escaped once as a whole, so its parts must not
  // be escaped beforehand. Status 0 reads "ended normally", and status 3 reads "ended with status
  // 3".
  html += Tag("p", HtmlText("Canal STOCK\\" + r.canal + ".CAN, N = " + Number(r.n) + ", run in batch: " +
                            (r.status == 0 ? "ended normally" : "ended with status " + Number(r.status)) + "."),
              " id=\"run\"") + "\n";
  html += "<section id=\"comment\">" + Tag("h2", "Comment");
  html += (r.comment.empty() ? Tag("p", "The canal has no comment.") : Preformatted(r.comment)) + "</section>\n";
  // The order of the calls is the order on the page; each function closes the section it opens, so
  // one can be moved or removed alone.
  html += ModulesSection(r) + FiguresSection(r) + TablesSection(r) + ScreensSection(r) + FilesSection(r);
  return html + "</body>\n</html>\n";
}
