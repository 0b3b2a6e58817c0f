#include "platform/application.h"
#include "platform/qt/qt_application.h"

int main(int argc, char** argv) {
  tolvane::qt::QtApplication app(argc, argv);
  return tolvane::ProgramEntry(app);
}
