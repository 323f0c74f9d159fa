/*
 * Sorts the arguments into kind, model, csv file and options, and rebuilds a shell-quoted command
 * for the record. Parsing judges options by their form alone: whether a name suits the model is
 * settled when OnlyOptions is called, and values stay text until Number or Whole reads them.
 * Failures throw a Fault whose status separates a refusal from bad usage.
 */
#include "command_line.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace curves {

void Refuse(const std::string& text) { throw Fault{kRefused, text}; }
void BadUsage(const std::string& text) { throw Fault{kBadUsage, text}; }

std::string ShellQuoted(const std::string& arg) {
  bool plain = !arg.empty();
  // The unsigned type matters: isalnum is undefined for negative values, which bytes above 127 may
  // have as plain char.
  for (unsigned char c : arg)
    if (!std::isalnum(c) && std::string("_.,:/=+-").find(static_cast<char>(c)) == std::string::npos) plain = false;
  if (plain) return arg;
  std::string quoted = "'";
  // An apostrophe closes the quotes, is escaped, and reopens them: it's becomes 'it'\''s'.
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Command::Text(const std::string& option, const std::string& fallback) const {
  auto it = options.find(option);
  return it == options.end() ? fallback : it->second;
}

double Command::Number(const std::string& option, double fallback) const {
  if (!Has(option)) return fallback;
  const std::string& text = options.at(option);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Trailing characters, as in "2.5x", leave end short of the terminator. Empty text does not, so
  // it has its own test; isfinite turns away "inf", "nan" and overflow such as 1e999.
  if (text.empty() || *end != '\0' || !std::isfinite(v))
    BadUsage(option + ": a number is expected, found \"" + text + "\"");
  return v;
}

int Command::Whole(const std::string& option, int fallback) const {
  const double v = Number(option, fallback);
  // The bound of 1e6 also keeps the conversion to int in range.
  if (v != std::floor(v) || std::fabs(v) > 1e6) Refuse(option + ": a whole number is expected");
  return static_cast<int>(v);
}

void Command::OnlyOptions(const std::vector<std::string>& allowed) const {
  for (const auto& o : options) {
    bool known = false;
    for (const std::string& a : allowed) known = known || o.first == a;
    if (!known) BadUsage("option " + o.first + " does not apply to " + kind + " " + model);
  }
  // The flag is stored outside the options map, so the loop above cannot catch it.
  if (unwrap && !(kind == "fil" && model == "csv")) BadUsage("--unwrap applies to fil csv only");
}

std::string Command::ParameterLine(const std::vector<Parameter>& params) const {
  std::string line = "  Parameters:";
  for (size_t k = 0; k < params.size(); ++k)
    line +=
        std::string(k ? "," : "") + " " + params[k].first.substr(2) + " = " + Text(params[k].first, params[k].second);
  return line;
}

Command ParseCommand(const std::vector<std::string>& args) {
  Command c;
  if (args.size() < 2) BadUsage("a kind (twt or fil) and a model are needed");
  c.kind = args[0];
  c.model = args[1];
  if (c.kind != "twt" && c.kind != "fil") BadUsage("unknown kind \"" + c.kind + "\"");
  std::vector<std::string> kept = {args[0], args[1]};
  size_t i = 2;
  if (c.model == "csv") {
    if (args.size() < 3) BadUsage("csv needs the name of its file");
    c.csvFile = args[2];
    kept.push_back(args[2]);
    i = 3;
  }
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--unwrap") {
      c.unwrap = true;
      kept.push_back(a);
      continue;
    }
    if (a.rfind("-", 0) != 0 || i + 1 >= args.size()) BadUsage("unexpected argument \"" + a + "\"");
    // The value is taken even when it starts with a dash, which lets "--x4 -0.0718" through.
    const std::string& value = args[++i];
    if (a == "-o" || a == "--output") {
      c.output = value;
      continue;
    }
    if (a == "--title") {
      c.title = value;
    } else if (a.rfind("--", 0) == 0) {
      // A repeated option keeps its last value here, though the recorded command shows each
      // occurrence.
      c.options[a] = value;
    } else {
      BadUsage("unexpected argument \"" + a + "\"");
    }
    kept.insert(kept.end(), {a, value});
  }
  c.recorded = "telvanor-curves";
  for (const std::string& k : kept) c.recorded += " " + ShellQuoted(k);
  return c;
}

}  // namespace curves
