// device-sim: a simulated ZE48270 for tests and benchmarks.
#include "Serial_Boot_Device.h"
#include "Sim_Event_Loop.h"
#include "Sim_Memory.h"
#include "Sim_Options.h"

#include <cstdio>

int main(int argc, char** argv) {
  Sim_Options options;
  std::string error;
  if (!Parse_Sim_Options(argc, argv, options, error)) {
    std::fprintf(stderr, "device-sim: %s\n%s", error.c_str(), Sim_Help_Text());
    return 2;
  }
  if (options.help) {
    std::fputs(Sim_Help_Text(), stdout);
    return 0;
  }
  Sim_Memory memory(static_cast<uint8_t>(options.fill));
  for (int s = 0; s < 2; ++s) {
    if (!options.load[s].empty() && !memory.Load(s, options.load[s], error)) {
      std::fprintf(stderr, "device-sim: %s\n", error.c_str());
      return 1;
    }
  }
  Serial_Boot_Device serial(options.serial, memory);
  Sim_Event_Loop loop(memory, options.dump_dir);
  if (!loop.Block_Signals(error) || !serial.Open(error)) {
    std::fprintf(stderr, "device-sim: %s\n", error.c_str());
    serial.Remove_Link();
    return 1;
  }
  std::printf("%s\n", options.serial.link.c_str());
  std::fflush(stdout);
  const int rc = loop.Run(serial);
  serial.Remove_Link();
  return rc;
}
