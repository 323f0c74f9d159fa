// telvanor._core: the simulation run in the Python interpreter's process. The simulation has one
// state, so calls go one at a time (a mutex, waited on without the interpreter's lock); each runs
// in the working directory asked and puts the interpreter's back afterwards, and what the program
// writes on standard error meanwhile is kept as the call's messages.
#include <fcntl.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <unistd.h>

#include <complex>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/csv_text.h"
#include "driver/batch_in_process.h"
#include "driver/canal_description.h"
#include "driver/results_log.h"
#include "platform/cp437.h"
#include "platform/program_files.h"
#include "state/state.h"

namespace py = pybind11;

namespace {

std::mutex simulation;

// Holds the simulation for one call: waits for it without the interpreter's lock.
class SimulationTurn {
 public:
  SimulationTurn() {
    py::gil_scoped_release released;
    lock_ = std::unique_lock<std::mutex>(simulation);
  }

 private:
  std::unique_lock<std::mutex> lock_;
};

// Works in `dir` until it goes, then goes back to the directory it was in.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : back_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (back_ < 0) throw std::runtime_error("the current directory cannot be opened");
    if (chdir(dir.c_str()) != 0) {
      close(back_);
      throw py::value_error("workdir " + dir + " is not a directory that can be entered");
    }
  }
  ~InDirectory() {
    if (fchdir(back_) != 0) std::perror("telvanor: the directory before the call cannot be entered again");
    close(back_);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  int back_;
};

// Keeps what is written on standard error (file descriptor 2) while it lives.
class StderrKept {
 public:
  StderrKept() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    saved_ = dup(2);
    if (file_ && saved_ >= 0) dup2(fileno(file_), 2);
  }
  // The text written since, and standard error given back.
  std::string Release() {
    std::fflush(stderr);
    std::string text;
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
    }
    if (file_) {
      std::rewind(file_);
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
      std::fclose(file_);
      file_ = nullptr;
    }
    return text;
  }
  ~StderrKept() { Release(); }
  StderrKept(const StderrKept&) = delete;
  StderrKept& operator=(const StderrKept&) = delete;

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

py::str Utf8(const std::string& cp437) { return py::str(platform::Cp437ToUtf8(cp437)); }

// A result's value as a number, None for a text that is not one.
py::object ResultValue(const std::string& text) {
  if (!IsNumberText(text)) return py::none();
  return py::float_(Val(text));
}

py::list Results() {
  py::list rows;
  for (const NamedResult& r : NamedResults()) {
    py::dict row;
    row["pass"] = r.pass;
    row["position"] = r.position;
    row["module"] = Utf8(r.module);
    row["result"] = r.number;
    row["name"] = Utf8(r.name);
    row["value"] = ResultValue(r.value);
    rows.append(row);
  }
  return rows;
}

// The frame as the run left it: N complex samples, empty before a module made one.
py::array_t<std::complex<double>> Frame() {
  const int n = S.A.Upper() >= S.N - 1 && S.B.Upper() >= S.N - 1 && !S.Domain.empty() ? S.N : 0;
  py::array_t<std::complex<double>> frame(n);
  auto samples = frame.mutable_unchecked<1>();
  for (int i = 0; i < n; ++i) samples(i) = std::complex<double>(S.A(i), S.B(i));
  return frame;
}

py::dict Run(const std::string& name, const std::vector<std::string>& changes, const std::string& workdir,
             const std::string& pngDir) {
  SimulationTurn turn;
  InDirectory here(workdir);
  BatchRequest request;
  request.canal = name;
  request.changes = changes;
  request.keepResults = true;
  std::ostringstream screens;
  StderrKept messages;
  const InProcessRun run = RunBatchInProcess(request, screens, pngDir);
  py::dict out;
  out["status"] = run.status == 0 && run.plotLost ? 1 : run.status;
  out["error"] = run.error;
  out["screens"] = screens.str();
  out["results"] = Results();
  out["frame"] = Frame();
  out["domain"] = S.Domain;
  out["dT"] = S.dT;
  out["dF"] = S.dF;
  out["time_unit"] = Utf8(S.TimeUnit);
  out["freq_unit"] = Utf8(S.FreqUnit);
  out["Ut"] = S.Ut;
  out["Uf"] = S.Uf;
  out["messages"] = messages.Release();
  return out;
}

py::object Load(const std::string& name, const std::string& workdir) {
  SimulationTurn turn;
  InDirectory here(workdir);
  ShownCanal canal;
  StderrKept messages;
  const bool read = DescribeCanal(name, canal);
  const std::string text = messages.Release();
  if (!read) throw py::value_error(text.empty() ? "canal " + name + " cannot be read" : text);
  py::list positions;
  for (const ShownPosition& p : canal.positions) {
    py::list parameters;
    for (const ShownParameter& k : p.parameters) parameters.append(py::make_tuple(Utf8(k.label), Utf8(k.value)));
    py::list units;
    for (const ShownParameter& k : p.parameters) units.append(Utf8(k.unit));
    py::dict position;
    position["position"] = p.position;
    position["module"] = Utf8(p.module);
    position["parameters"] = parameters;
    position["units"] = units;
    positions.append(position);
  }
  py::list comment;
  for (const std::string& line : canal.comment) comment.append(Utf8(line));
  py::dict out;
  out["title"] = Utf8(canal.title);
  out["comment"] = comment;
  out["n"] = canal.n;
  out["positions"] = positions;
  out["messages"] = text;
  return std::move(out);
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The TELVANOR simulation in this process (use the telvanor package, not this module).";
  m.def("run", &Run, py::arg("name"), py::arg("changes"), py::arg("workdir"), py::arg("png_dir"));
  m.def("load", &Load, py::arg("name"), py::arg("workdir"));
  m.def(
      "set_share_dirs", [](const std::vector<std::string>& dirs) { platform::SetProgramShareDirs(dirs); },
      py::arg("dirs"));
}
