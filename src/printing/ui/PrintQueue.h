// What the print service says of one of its queues, and whether it took the job last handed to it.
// The service is asked directly: Qt's printer hands a job over at QPainter::end() and answers
// true whatever the service said.
#pragma once

#include <QString>

struct PrintQueueState {
    bool known = false;     // the service answered for the queue
    bool accepting = true;  // it takes new jobs
    bool paused = false;    // it holds the jobs it takes
};

// `name` as QPrinter::printerName() gives it (a queue, or queue/instance).
PrintQueueState QueryPrintQueue(const QString& name);

// After a job was handed to the print service on this thread (QPainter::end() of a printer of
// the service): false when the service refused it.
bool PrintServiceTookLastJob();
