/*
 * Runs the body in a single try block and gives each kind of exception its exit status; `error` is
 * filled by the last three handlers and otherwise left as the caller passed it.
 */
#include "driver/guarded.h"

#include <exception>

#include "base/errors.h"
#include "driver/run.h"
#include "frontends/headless/headless_frontend.h"
#include "frontends/options.h"
#include "platform/frontend.h"

int Guarded(const std::function<int()>& body, std::string& error) {
  try {
    return body();
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const platform::ScriptExhausted&) {
    return frontends::kScriptExhaustedStatus;
  } catch (const platform::Terminated& t) {
    KeepEditedCanal();  // ended by a signal: the work in memory is kept all the same
    // Signal 15 gives 143, as shells report it.
    return 128 + t.signal;
  } catch (const BasicError& e) {
    error = "error " + std::to_string(e.number) + " (" + e.what() + ")";
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unexpected failure";
  }
  return frontends::kExitError;
}
