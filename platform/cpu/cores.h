#pragma once
// The cores this process may run on: its CPU affinity (a `taskset`, a container's CPU set), not
// the machine's count; at least 1. Worker pools size themselves by it, so that on a narrowed set
// they do not contend with the main thread.
int Cpu_CoresAllowed();
