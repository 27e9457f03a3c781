#include "printing/PrintJob.h"

#include <algorithm>

#include "platform/Cp932.h"

unsigned RunPageLoop(IPrintOwner& owner, IFormDevice& device, CPrintInfo& info,
                     const std::function<bool(unsigned page)>& beforePage, const std::function<void()>& newPage)
{
    owner.OnBeginPrinting(device, info);
    const unsigned first = std::max(info.fromPage, info.minPage);
    const unsigned last = std::min(info.toPage, info.maxPage);
    unsigned printed = 0;
    info.continuePrinting = true;
    for (unsigned page = first; page <= last && info.continuePrinting; ++page) {
        if (beforePage && !beforePage(page)) break;
        info.currentPage = page;
        owner.OnPrepareDC(device, info);
        if (!info.continuePrinting) break;
        if (printed > 0 && newPage) newPage();
        const FormDeviceCaps caps = device.GetCaps();
        info.drawRect = {0, 0, device.PixelsToUnitsX(caps.printableWidth), -device.PixelsToUnitsY(caps.printableHeight)};
        owner.OnPrint(device, info);
        ++printed;
    }
    owner.OnEndPrinting(device, info);
    return printed;
}

std::string CutDocumentName(std::string_view cp932, std::size_t maxBytes)
{
    const std::size_t end = std::min(cp932.find('\0'), cp932.size());
    const std::string_view text = cp932.substr(0, end);
    return std::string(text.substr(0, SjisFitLength(text, maxBytes)));
}
