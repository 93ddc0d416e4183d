#pragma once

#include <QPixmap>

namespace ws::ui { struct Palette; }

namespace ws::station {

// The picture in the middle of the login screen: the station's name over a drawn balance, in the
// palette's colours. Its top band stays plain for the buttons that lie on it.
class LoginPicture {
public:
    static QPixmap paint(const QSize& size, const ui::Palette& colours);
};

} // namespace ws::station
