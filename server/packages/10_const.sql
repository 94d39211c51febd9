-- The server constants every client reads (const.ek_true() and ek_false(), the status of
-- the packages' answers; the host and instance names).
-- The one definition of each function of the schema, applied by zat-migrate after the
-- versioned migrations on every run. A change of a function is made here; a new or dropped
-- signature needs its DROP in a versioned migration (see server/README.md).

CREATE OR REPLACE FUNCTION const.ek_true() RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT 1';

CREATE OR REPLACE FUNCTION const.ek_false() RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT 0';

CREATE OR REPLACE FUNCTION const.ek_enabled() RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT 1';

CREATE OR REPLACE FUNCTION const.ek_disabled() RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT 0';
