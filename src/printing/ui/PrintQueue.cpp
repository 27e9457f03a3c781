#include "printing/ui/PrintQueue.h"

#include <cups/cups.h>

#include <QByteArray>
#include <cstring>

PrintQueueState QueryPrintQueue(const QString& name)
{
    PrintQueueState state;
    const QByteArray full = name.toLocal8Bit();
    if (full.isEmpty()) return state;
    // An instance follows the queue's name after a slash.
    const qsizetype slash = full.indexOf('/');
    const QByteArray queue = slash < 0 ? full : full.left(slash);
    const QByteArray instance = slash < 0 ? QByteArray() : full.mid(slash + 1);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) return state;
    state.known = true;
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char* printerState = cupsGetOption("printer-state", dest->num_options, dest->options);
    state.accepting = !accepting || std::strcmp(accepting, "false") != 0;
    state.paused = printerState && std::strcmp(printerState, "5") == 0;  // stopped
    cupsFreeDests(1, dest);
    return state;
}

bool PrintServiceTookLastJob()
{
    // The status of the thread's last request to the service: Qt's hand-over of the job.
    return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}
