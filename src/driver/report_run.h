// The report of a batch run (--report DIR): the canal taken as it is about to run, then, once it has
// run, the page DIR/index.html made of what the run showed and published, with its files beside it.
#pragma once
#include <string>

#include "driver/report_page.h"
#include "frontends/batch/batch_record.h"

class RunReportWriter {
 public:
  // The canal in memory, about to run as STOCK\<canal>.CAN: its title, comment and modules with
  // their values; from now on the results and the tables of the modules are kept.
  explicit RunReportWriter(const std::string& canal);
  // Writes DIR/index.html (the host folder `dir`, created when missing), with RESULTS.CSV, and the
  // LOOP.CSV and LOOPMEAN.CSV of a canal that ends with module Loop, beside it; the plots are the
  // files the batch front end wrote there (`record`). False with a message in `error`.
  bool Write(const std::string& dir, const frontends::BatchRecord& record, int status, std::string& error);

 private:
  RunReport report_;
};
