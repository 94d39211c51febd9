-- What only a PostgreSQL superuser can do for the client's login role. Run it once for a new
-- site, and again after every upgrade, as a superuser connected to the program's database:
--   psql -X -v ON_ERROR_STOP=1 -U postgres -d zat -v cliente=zat_app -f server/setup/superuser.sql
-- The role settings hold in every database of the server; the rest is this database's.
\if :{?cliente}
\else
\set cliente zat_app
\endif

-- Passwords and session tokens travel as bound values: they never go to the server's log with
-- the client's statements (a superuser setting, so the client cannot turn it back on).
ALTER ROLE :"cliente" SET log_parameter_max_length = 0;
