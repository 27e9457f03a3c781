// The 64 x 64 one-bit pictures of the formats (404-406, 408-414, 416-419), drawn once by the
// program for every print window and the layout editor.
#pragma once

#include <QPixmap>

// The picture of `id`; a null pixmap for an id without one.
QPixmap ShoshikiThumbnail(int id);
