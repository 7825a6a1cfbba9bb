// One of the floor program's libraries, standing where the engine or a plugin
// library stands for orvat.exe: loaded at start-up, and nothing else.
#define ORVAT_BENCH_FLOOR_DEFINE(number) \
  extern "C" __declspec(dllexport) int OrvatBenchFloor##number() { return number; }
#define ORVAT_BENCH_FLOOR_EXPAND(define, number) define(number)
ORVAT_BENCH_FLOOR_EXPAND(ORVAT_BENCH_FLOOR_DEFINE, ORVAT_BENCH_FLOOR_NUMBER)
