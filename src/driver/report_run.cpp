#include "driver/report_run.h"

#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "canal/canal_file.h"
#include "driver/canal_description.h"
#include "driver/results_log.h"
#include "driver/run.h"
#include "figures/report_figure.h"
#include "library/library.h"
#include "modules/published_tables.h"
#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/whole_file.h"
#include "state/state.h"

namespace {

std::string ModuleTitle(int position) {
  return position >= 1 && position <= S.CanalCount ? ShownTitle(S.LibName(S.CanalModule(position))) : "";
}

std::string Number(int v) { return LTrim(Str(v)); }

// The parameters of canal position `pos` as screen #3 shows them; a field the module skips (its
// value "/////...") as not used.
ReportModule ModuleOf(int pos) {
  const ShownPosition shown = DescribePosition(pos);
  ReportModule m{pos, shown.module, {}};
  for (const ShownParameter& p : shown.parameters) {
    const std::string value = Trim(p.value);
    const bool skipped = !value.empty() && value[0] == '/';
    m.parameters.push_back({Trim(p.label), skipped ? "" : value, p.unit, skipped});
  }
  return m;
}

// The results logged during the run, with the names their modules give them.
ReportTable ResultsTable() {
  ReportTable t;
  t.caption = "Results published by the modules";
  t.headers = {"Pass", "Position", "Module", "Result", "Name", "Value"};
  std::map<int, std::vector<std::string>> names;
  for (const LoggedResult& r : LoggedResults()) {
    if (!names.count(r.position)) names[r.position] = ResultNamesAt(r.position);
    t.rows.push_back({Number(r.pass), Number(r.position), ModuleTitle(r.position), Number(r.number),
                      ResultName(names[r.position], r.number), Trim(r.value)});
  }
  return t;
}

// The heading of a screen without the rule round it ("--- Position 5: X ---").
std::string ScreenHeading(const std::string& heading) {
  size_t first = heading.find_first_not_of("- "), last = heading.find_last_not_of("- ");
  return first == std::string::npos ? "" : heading.substr(first, last - first + 1);
}

// The plots written, each once (a later plot of the same name replaced the file), in order.
std::vector<frontends::BatchPlot> PlotsWritten(const frontends::BatchRecord& record) {
  std::vector<frontends::BatchPlot> plots;
  std::set<std::string> seen;
  for (const frontends::BatchPlot& p : record.plots)
    if (seen.insert(p.name).second) plots.push_back(p);
  return plots;
}

}  // namespace

RunReportWriter::RunReportWriter(const std::string& canal) {
  report_.canal = canal;
  ReadCanalTitle(canal, report_.title);
  for (int k = 1; k <= 24; ++k) report_.comment.push_back(RTrim(S.CanalComment(k)));
  while (!report_.comment.empty() && report_.comment.back().empty()) report_.comment.pop_back();
  report_.n = S.N;
  for (int pos = 1; pos <= S.CanalCount; ++pos) report_.modules.push_back(ModuleOf(pos));
  OpenResultsLog();
  KeepPublishedTables(true);
}

bool RunReportWriter::Write(const std::string& dir, const frontends::BatchRecord& record, int status,
                            std::string& error) {
  if (!platform::MakeDirectory(dir)) {
    error = "the report folder " + dir + " cannot be made";
    return false;
  }
  RunReport r = report_;
  r.status = status;
  const std::string folder = dir + "/";
  std::string firstDrawError;  // told once: every figure fails alike when cairo is missing
  for (const frontends::BatchPlot& p : PlotsWritten(record)) {
    ReportFigure f;
    double position = Val(p.name.substr(3));
    f.position = ClampToInt(position);
    f.module = ModuleTitle(f.position);
    f.mediaType = p.figure ? "image/svg+xml" : "image/png";
    // A plot of the plot engine drawn as a report figure; the picture written beside the page
    // when it cannot be (or for a module's own graphics screen).
    std::string drawError;
    if (!p.report.panels.empty()) {
      figures::Figure figure = p.report;
      if (!Trim(r.title).empty()) figure.title = platform::Cp437ToUtf8(Trim(r.title));  // the canal's own title
      f.picture = figures::RenderReportFigure(figure, figures::Format::kSvg, figures::Size(), drawError);
      if (f.picture.empty() && firstDrawError.empty()) firstDrawError = drawError;
    }
    if (f.picture.empty() && !platform::ReadWholeFile(folder + p.name + (p.figure ? ".svg" : ".png"), f.picture))
      continue;
    for (const char* extension : {".csv", ".svg", ".png", ".pdf"})  // as the plot style wrote them
      if (platform::FileExists(folder + p.name + extension)) f.files.push_back(p.name + extension);
    r.figures.push_back(f);
  }
  if (!firstDrawError.empty())
    std::fprintf(stderr, "telvanor: the report page shows the plot pictures: %s\n", firstDrawError.c_str());
  for (const PublishedTable& t : PublishedTables())
    r.tables.push_back({"Position " + Number(t.position) + ", " + ModuleTitle(t.position) + ": " + t.caption,
                        t.headers, t.rows});
  if (!LoggedResults().empty()) {
    r.tables.push_back(ResultsTable());
    if (!platform::WriteWholeFile(folder + "RESULTS.CSV", ResultsCsvText())) {
      error = folder + "RESULTS.CSV cannot be written";
      return false;
    }
    r.files.push_back("RESULTS.CSV");
  }
  if (CanalEndsWithLoop()) {
    for (const char* name : {"LOOP.CSV", "LOOPMEAN.CSV"}) {
      std::string bytes;
      if (!platform::ReadWholeFile(S.TempPath + name, bytes)) continue;
      if (!platform::WriteWholeFile(folder + name, bytes)) {
        error = folder + name + " cannot be written";
        return false;
      }
      r.files.push_back(name);
    }
  }
  for (const frontends::BatchScreen& s : record.screens) r.screens.push_back({ScreenHeading(s.heading), s.rows});
  if (!platform::WriteWholeFile(folder + "index.html", ReportPageHtml(r))) {
    error = folder + "index.html cannot be written";
    return false;
  }
  return true;
}
