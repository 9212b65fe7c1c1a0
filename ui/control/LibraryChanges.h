#pragma once
// The desktop's notice that the library changed on disk (the controller's view is told after
// loads and the daily check): open library windows read their rows again.
#include <QObject>

namespace kav {

class LibraryChanges final : public QObject {
    Q_OBJECT
signals:
    void changed();
};

// The program's one notice.
LibraryChanges& libraryChanges();

} // namespace kav
