// A core file that includes a window header: the include check must name it.
#include <QtCore/QString>
#include <QPushButton>
