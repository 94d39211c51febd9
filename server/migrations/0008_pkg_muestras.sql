-- PKG_MUESTRAS: the few readers of the sample workflow that the client uses.
CREATE SCHEMA pkg_muestras;
