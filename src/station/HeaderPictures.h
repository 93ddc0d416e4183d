#pragma once

#include <QPixmap>

namespace ws::ui { struct Palette; }

namespace ws::station {

// The header panel's pictures, drawn in the palette's colours at the size the panel gives them.
class HeaderPictures {
public:
    // The sleep button: a power sign on a rounded key.
    static QPixmap login(int side, const ui::Palette& colours);
    // The work-instruction button: a page with a folded corner and the letters "LWI".
    static QPixmap document(int side, const ui::Palette& colours);
    // The laboratory's mark: an oil drop beside the words "OIL ANALYSIS".
    static QPixmap logo(const QSize& size, const ui::Palette& colours);
};

} // namespace ws::station
