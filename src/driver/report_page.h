// The report of a batch run as one HTML page that needs nothing but itself: the canal's title and
// comment, its modules with their parameters, the plots, the tables and results the modules
// published, every screen shown, and links to the files beside it. The data is plain code page 437
// text; the page is UTF-8 with every text escaped.
#pragma once
#include <string>
#include <vector>

struct ReportParameter {
  std::string label, value, unit;  // as the parameter screen shows them; value "" for a field skipped
  bool skipped = false;
};

struct ReportModule {
  int position = 0;
  std::string title;
  std::vector<ReportParameter> parameters;
};

// A plot: its picture embedded (SVG or PNG bytes), and the files beside the page.
struct ReportFigure {
  int position = 0;
  std::string module;
  std::string mediaType;           // "image/svg+xml" or "image/png"
  std::string picture;             // the bytes of the picture
  std::vector<std::string> files;  // names of its files beside the page (POS05.csv, POS05.svg...)
};

struct ReportTable {
  std::string caption;
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
};

struct ReportScreen {
  std::string heading;
  std::vector<std::string> rows;
};

struct RunReport {
  std::string canal;  // name of the canal file, STOCK\<canal>.CAN
  std::string title;
  std::vector<std::string> comment;  // the comment page, empty lines at its end left out
  int n = 0;
  int status = 0;  // exit status of the run
  std::vector<ReportModule> modules;
  std::vector<ReportFigure> figures;
  std::vector<ReportTable> tables;  // the tables the modules published, then the results
  std::vector<ReportScreen> screens;
  std::vector<std::string> files;  // more files beside the page (RESULTS.CSV, LOOP.CSV...)
};

// `text` (code page 437) as UTF-8 with &, <, >, " and ' escaped.
std::string HtmlText(const std::string& text);
// The whole page.
std::string ReportPageHtml(const RunReport& report);
