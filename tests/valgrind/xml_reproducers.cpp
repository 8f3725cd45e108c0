// Loads each XML file named on the command line as the readers of scenes, material files, settings and queue
// files do, and prints what became of it. Built without sanitizers so that valgrind can watch the reads inside
// TinyXML, which no sanitizer sees (the library is not instrumented). Every file given is expected to be refused
// or to fail to parse; the exit status is 1 when one loads whole.
#include <cstdio>

#include "utils/xml/ZorvanXMLDoc.h"

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    try {
      ZorvanXMLDoc document(argv[i]);
      std::printf("%s: loaded whole\n", argv[i]);
      status = 1;
    } catch (const ZorvanXMLDocExcep& e) {
      std::printf("%s\n", e.what().c_str());
    }
  }
  return status;
}
