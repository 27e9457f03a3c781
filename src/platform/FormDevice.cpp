/*
 * Converts printer-pixel distances to logical units from the mapping mode and the pixels per inch
 * of each axis.
 */
#include "platform/FormDevice.h"

int IFormDevice::PixelsToUnitsX(int px) const
{
    const int ppi = GetCaps().pixelsPerInchX;
    // 600 px at 600 ppi in HiMetric: 600 * 100 * 254 / 10 / 600 = 2540; the 64-bit product cannot
    // overflow.
    return ppi > 0 ? static_cast<int>(static_cast<long long>(px) * UnitsPerMm() * 254 / 10 / ppi) : 0;
}

int IFormDevice::PixelsToUnitsY(int px) const
{
    const int ppi = GetCaps().pixelsPerInchY;
    return ppi > 0 ? static_cast<int>(static_cast<long long>(px) * UnitsPerMm() * 254 / 10 / ppi) : 0;
}
