// vmf_desktop_icon OUT: the game's desktop icon at the usual hicolor sizes, OUT/<n>x<n>/apps/vmf.png.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/art/desktop_icon.h"
#include "tools/command_line.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: vmf_desktop_icon OUT\n";
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  // An option is no folder name: "-x" would become a folder of that name.
  if (argc != 2 || argv[1][0] == '-') return vmf_cli::UsageError(kUsage);
  try {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
      const std::filesystem::path dir =
          std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
      std::filesystem::create_directories(dir);
      engine::WritePngFile((dir / "vmf.png").string(), vmf_tools::art::DrawDesktopIcon(size));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vmf_desktop_icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
