#pragma once

#include <QIcon>
#include <QList>

// The pictures of the main window, drawn rather than shipped so they scale and never go missing.
namespace zat {

// Icons of both bars by index (0 is empty; 1 is the icon of items without one).
QList<QIcon> ImageOpciones();

// Programa: the program's own icon, on the frame and its child windows.
enum class ShellPicture { Salir, CambiarUsuario, Mail, Alive, Programa };
QPixmap shellPicture(ShellPicture which, int size);

} // namespace zat
