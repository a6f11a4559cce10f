// Searched before Qt's own include folder by the libraries and programs
// without Qt Widgets (zenbako_widget_free in cmake/Zenbako.cmake): every
// Qt Widgets header includes this one first, so a widget header there stops
// the build here. Move the file out of the CORE list, or the widget out of
// the file.
#error "a Qt Widgets header in a widget-free library (see cmake/Zenbako.cmake, zenbako_widget_free)"
