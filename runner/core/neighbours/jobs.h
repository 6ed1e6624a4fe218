#pragma once
// Work handed to the job manager's workers. True when the job was accepted.
using JobFunction = void (*)(void* user);
bool Jobs_Submit(JobFunction function, void* user);
