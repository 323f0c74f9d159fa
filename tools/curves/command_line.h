// The command line of telvanor-curves: the kind of table, the model (or the measured-points
// file), the model's options as typed, and the refusals that end the tool.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace curves {

// Exit statuses.
constexpr int kWritten = 0, kRefused = 1, kBadUsage = 2;

// Ends the tool: a message on standard error, with the usage for kBadUsage.
struct Fault {
  int status;
  std::string text;
};
[[noreturn]] void Refuse(const std::string& text);
[[noreturn]] void BadUsage(const std::string& text);

// A parameter of a model: its option and its default as text.
using Parameter = std::pair<std::string, std::string>;

struct Command {
  std::string kind;                            // "twt" or "fil"
  std::string model;                           // "saleh", "butterworth", ..., "csv"
  std::string csvFile;                         // the measured points of model "csv"
  std::map<std::string, std::string> options;  // "--aa" -> "2.1587", as typed
  bool unwrap = false;
  std::string title, output;  // empty: the model's title, standard output
  std::string recorded;       // the command without its output option, quoted for a shell

  bool Has(const std::string& option) const { return options.count(option) != 0; }
  // The option's text as typed, or `fallback`.
  std::string Text(const std::string& option, const std::string& fallback) const;
  // The option as a finite number (bad usage otherwise), or `fallback`.
  double Number(const std::string& option, double fallback) const;
  // The option as a whole number (refused otherwise), or `fallback`.
  int Whole(const std::string& option, int fallback) const;
  // Bad usage when an option was given that is not in `allowed`.
  void OnlyOptions(const std::vector<std::string>& allowed) const;
  // "  Parameters: aa = 2.1587, ba = ..." with the values as typed or by default.
  std::string ParameterLine(const std::vector<Parameter>& params) const;
};

Command ParseCommand(const std::vector<std::string>& args);

// An argument as a shell reads it back: quoted unless made of safe characters only.
std::string ShellQuoted(const std::string& arg);

}  // namespace curves
