/*
 * Saves the current screen and its plot under names built from a folder and a base name, and words
 * the line shown to the user. The plot savers first check the name and create the folder, then
 * write one file after another, stopping at the first failure with the reason in `error`. The
 * screen-shot path instead looks for a free numbered name, writes it and turns either outcome into
 * a single line of text.
 */
#include "frontends/screen_png.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/plot_csv.h"
#include "platform/plot_svg.h"
#include "platform/png_writer.h"
#include "platform/plot_figure.h"
#include "platform/report_figure_file.h"

namespace frontends {

bool SaveScreenPng(const std::string& path, std::string& error) {
  if (platform::WriteScreenPng(path)) return true;
  error = "cannot write " + path;
  return false;
}

namespace {

// Checks that `name` is plain and creates `dir` (once for all the files of a plot); false with a
// message in `error` when either fails.
bool PreparePlotFolder(const std::string& dir, const std::string& name, std::string& error) {
  // The name is checked before the folder is made, so a refused name leaves no new folder behind.
  if (!platform::IsPlainName(name)) {
    error = "plot name \"" + name + "\" is not a plain file name";
    return false;
  }
  std::error_code ec;
  // A folder that already exists is no error here, and the error_code form reports failures
  // without throwing.
  std::filesystem::create_directories(dir, ec);
  if (!ec) return true;
  error = "cannot create folder " + dir + ": " + ec.message();
  return false;
}

std::string PlotPath(const std::string& dir, const std::string& name, const std::string& extension) {
  return (std::filesystem::path(dir) / (name + extension)).string();
}

}  // namespace

bool SavePlotFiles(const std::string& dir, const std::string& name, bool withFigure, std::string& error) {
  // The order matters: the picture is tried after the folder exists, and whichever step fails has
  // already filled `error`.
  if (!PreparePlotFolder(dir, name, error) || !SaveScreenPng(PlotPath(dir, name, ".png"), error)) return false;
  if (!withFigure) return true;
  // Function pointers written out: a pair deduced from the functions themselves would hold
  // function types, which some compilers refuse.
  using PlotWriter = bool (*)(const std::string&);
  const std::pair<const char*, PlotWriter> writers[] = {{".svg", &platform::WritePlotSvg},
                                                        {".csv", &platform::WritePlotCsv}};
  // A failure ends the loop, but files written before it, the PNG included, stay on disk.
  for (const auto& [extension, write] : writers) {
    const std::string path = PlotPath(dir, name, extension);
    if (!write(path)) {
      error = "cannot write " + path;
      return false;
    }
  }
  return true;
}

bool SaveReportFigures(const std::string& dir, const std::string& name, figures::Size size, std::string& error) {
  if (!PreparePlotFolder(dir, name, error)) return false;
  for (figures::Format format : {figures::Format::kSvg, figures::Format::kPng, figures::Format::kPdf}) {
    const std::string path = PlotPath(dir, name, std::string(".") + figures::Extension(format));
    // No message is composed here because DrawReportFigure is handed `error` itself.
    if (!platform::DrawReportFigure(platform::Figure().Report(), format, size, path, error)) return false;
  }
  const std::string csv = PlotPath(dir, name, ".csv");
  if (platform::WritePlotCsv(csv)) return true;
  error = "cannot write " + csv;
  return false;
}

std::string ScreenWrittenNote(const std::string& dir, const std::string& name, size_t width) {
  std::string note = "Screen written to " + (std::filesystem::path(dir) / name).string();
  size_t characters = 0;
  // Characters are counted, not bytes, so a two-byte UTF-8 letter counts once; DecodeUtf8 moves
  // `pos` on. For "/home/u" and "SCREEN01.PNG" the note has 18 + 20 = 38 characters: a width of 38
  // keeps the path, 37 drops it.
  for (size_t pos = 0; pos < note.size(); ++characters) platform::DecodeUtf8(note, pos);
  return characters <= width ? note : "Screen written to " + name + " in the working directory";
}

std::string NextScreenPngName(const std::string& dir) {
  for (int i = 1; i <= 99; ++i) {
    char name[16];
    // Two digits with a leading zero: 7 gives SCREEN07.PNG, 12 characters and the terminator,
    // within the 16 bytes.
    std::snprintf(name, sizeof name, "SCREEN%02d.PNG", i);
    std::error_code ec;
    // When the check itself fails, exists() returns false without throwing, so the name counts as
    // free.
    if (!std::filesystem::exists(std::filesystem::path(dir) / name, ec)) return name;
  }
  return "";
}

std::string SaveNextScreenPng(size_t width) {
  const std::string name = NextScreenPngName(".");
  if (name.empty()) return "Screen not written: SCREEN01.PNG to SCREEN99.PNG all exist";
  std::string error;
  if (!SaveScreenPng(name, error)) return "Screen not written: " + error;
  // If the working directory cannot be found the path is empty, and the note then carries the bare
  // file name.
  std::error_code ec;
  return ScreenWrittenNote(std::filesystem::current_path(ec).string(), name, width);
}

}  // namespace frontends
