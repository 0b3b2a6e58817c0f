// settings_bench open|save N FILE: opens or saves a settings file with N remembered entries
// (half check URLs, half user names) through the settings-file interface, making the same
// reads and writes as the window's load and save, and prints the milliseconds taken.
// "make" writes such a file first. settings_bench make-bound KIND FILE writes a file at the
// size bound of one kind of line that costs the text's index most: line ends only, "="
// lines, distinct one-line sections, distinct keys, or sections of one-letter keys (the most
// entries a text of this size can give the index); "open 0 FILE" then loads it.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "ini/ini_file.h"
#include "ini/ini_file_io.h"
#include "settings/settings_layout.h"

namespace {

using namespace tolvane;
namespace layout = tolvane::settings;

AnsiString Entry(const char* section, int i) {
  return std::string(section) == layout::kCheckURLSection
             ? "http://host" + std::to_string(i) + ".example.org/cgi-bin/register.cgi"
             : "user" + std::to_string(i);
}

void Make(const std::string& file, int entries) {
  std::ofstream out(file, std::ios::binary);
  out << "[System]\r\nCheckURL=" << Entry(layout::kCheckURLSection, 0)
      << "\r\nUsername=user0\r\n\r\n[Timer]\r\nInterval=10\r\n";
  for (const char* section : {layout::kCheckURLSection, layout::kUserSection}) {
    const int count = section == layout::kCheckURLSection ? entries - entries / 2 : entries / 2;
    out << "\r\n[" << section << "]\r\nCount=" << count << "\r\n";
    for (int i = 0; i < count; ++i) out << i << "=" << Entry(section, i) << "\r\n";
  }
}

void Open(TIniFile& ini) {
  ini.Load();
  ini.ReadString(layout::kSystem, layout::kCheckURL, "");
  ini.ReadString(layout::kSystem, layout::kUsername, "");
  ini.ReadString(layout::kTimer, layout::kInterval, "");
  for (const char* section : {layout::kCheckURLSection, layout::kUserSection}) {
    const int count = std::stoi("0" + ini.ReadString(section, layout::kCount, "0"));
    for (int i = 0; i < count; ++i) ini.ReadString(section, std::to_string(i), "");
  }
}

void Save(TIniFile& ini, int entries) {
  ini.WriteString(layout::kSystem, layout::kCheckURL, Entry(layout::kCheckURLSection, 0));
  ini.WriteString(layout::kSystem, layout::kUsername, "user0");
  ini.WriteString(layout::kTimer, layout::kInterval, "10");
  for (const char* section : {layout::kCheckURLSection, layout::kUserSection}) {
    const int count = section == layout::kCheckURLSection ? entries - entries / 2 : entries / 2;
    ini.WriteString(section, layout::kCount, std::to_string(count));
    for (int i = 0; i < count; ++i) ini.WriteString(section, std::to_string(i), Entry(section, i));
  }
  ini.UpdateFile();
}

// A settings file of exactly the size bound, of line after line of one kind.
bool MakeBound(const std::string& kind, const std::string& file) {
  std::string text = kind == "lines" ? "" : "[S]\n";
  for (std::size_t n = 0; text.size() < rtl::kLargestIniFile; ++n) {
    if (kind == "lines") {
      text += '\n';
    } else if (kind == "equals") {
      text += "=\n";
    } else if (kind == "sections") {
      text += "[" + std::to_string(n) + "]\n";
    } else if (kind == "keys") {
      text += std::to_string(n) + "=\n";
    } else if (kind == "keyed-sections") {
      text += "[" + std::to_string(n) + "]\n";
      for (char key = 'a'; key <= 'z'; ++key) text += std::string(1, key) + "=\n";
    } else {
      return false;
    }
  }
  text.resize(rtl::kLargestIniFile);
  std::ofstream(file, std::ios::binary) << text;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 64;
  const std::string mode = argv[1];
  if (mode == "make-bound") return MakeBound(argv[2], argv[3]) ? 0 : 64;
  const int entries = std::stoi(argv[2]);
  const std::string file = argv[3];
  if (mode == "make") {
    Make(file, entries);
    return 0;
  }
  TIniFile ini(file);
  const auto start = std::chrono::steady_clock::now();
  if (mode == "open") {
    Open(ini);
  } else if (mode == "save") {
    Save(ini, entries);
  } else {
    return 64;
  }
  const std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - start;
  std::printf("%.3f\n", taken.count());
  return 0;
}
