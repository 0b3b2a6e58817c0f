// The entry of the Linux desktop program: the Qt application object, then the program.
#include "platform/application.h"
#include "platform/qt/qt_application.h"

int main(int argc, char** argv) {
  tolvane::qt::QtApplication app(argc, argv);
  return tolvane::ProgramEntry(app);
}
