#include "frontends/screen_png.h"

#include <cstdio>
#include <filesystem>

#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/png_writer.h"

namespace frontends {

bool SaveScreenPng(const std::string& path, std::string& error) {
  if (platform::WriteScreenPng(path)) return true;
  error = "cannot write " + path;
  return false;
}

bool SavePlotPng(const std::string& dir, const std::string& name, std::string& error) {
  if (!platform::IsPlainName(name)) {
    error = "plot name \"" + name + "\" is not a plain file name";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create folder " + dir + ": " + ec.message();
    return false;
  }
  return SaveScreenPng((std::filesystem::path(dir) / (name + ".png")).string(), error);
}

std::string ScreenWrittenNote(const std::string& dir, const std::string& name, size_t width) {
  std::string note = "Screen written to " + (std::filesystem::path(dir) / name).string();
  size_t characters = 0;
  for (size_t pos = 0; pos < note.size(); ++characters) platform::DecodeUtf8(note, pos);
  return characters <= width ? note : "Screen written to " + name + " in the working directory";
}

std::string NextScreenPngName(const std::string& dir) {
  for (int i = 1; i <= 99; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "SCREEN%02d.PNG", i);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(dir) / name, ec)) return name;
  }
  return "";
}

}  // namespace frontends
