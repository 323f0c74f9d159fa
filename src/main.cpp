// Entry point: command-line options, the front end, then the program.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("telvanor %s\n", TELVANOR_VERSION);
      return 0;
    }
  }
  std::printf("usage: telvanor [options] [colours...]\n");
  return 0;
}
