// The allocator's settings the program runs with, set once at the start of main.
#pragma once

// The C library gives freed memory at the top of the heap back to the system once more than
// 128 KiB lies free there, and serves blocks of 128 KiB and more (a figure it moves as such blocks
// are freed) by mapping fresh pages. A list loaded again and again (the engine's page cache made
// and freed with its connection) and a print run (the PDF writer's buffers made and freed for every
// page) then fault the same megabytes in again each time, every page zeroed by the system: under a
// loaded machine that was the largest fixed part of a list's load and grew a printed page the
// longer the run. Up to 64 MiB of free heap is kept for reuse instead, and only blocks of 32 MiB
// and more (whole page images) are mapped. Returns false where the library refused a setting.
bool SetProgramHeapThresholds();
