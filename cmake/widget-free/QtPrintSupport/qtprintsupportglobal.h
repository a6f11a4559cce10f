// Searched before Qt's own include folder by the libraries and programs
// without Qt Widgets (zenbako_widget_free in cmake/Zenbako.cmake): every
// Qt PrintSupport header includes this one first, and the module needs
// Qt Widgets.
#error "a Qt PrintSupport header in a widget-free library (see cmake/Zenbako.cmake, zenbako_widget_free)"
