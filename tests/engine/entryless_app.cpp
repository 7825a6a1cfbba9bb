// A library in the app's place that lacks the app entry.
extern "C" __declspec(dllexport) int NotTheAppEntry() { return 0; }
