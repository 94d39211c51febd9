-- PKG_PJF readers: one set-returning function per result-set call of the client. Each
-- answers its rows with err_status 1, a single status row (data columns empty) when there
-- is nothing to answer, or a single row with err_status 0 and the error text.
CREATE SCHEMA pkg_pjf;
