-- Server constants and instance information read by every client at start-up.
-- Status results of the stored packages are compared with these values.
CREATE SCHEMA IF NOT EXISTS const;

CREATE FUNCTION const.ek_true() RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT 1';
CREATE FUNCTION const.ek_false() RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT 0';
CREATE FUNCTION const.ek_enabled() RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT 1';
CREATE FUNCTION const.ek_disabled() RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT 0';

-- The host name clients show in their status bar. An administrator names the host with
--   ALTER DATABASE zat SET zat.host_name = 'dbserver01';
-- otherwise the server's address is given, or "localhost" over a local socket.
CREATE VIEW "v$instance" AS
SELECT coalesce(nullif(current_setting('zat.host_name', true), ''),
                host(inet_server_addr()),
                'localhost')::varchar(64) AS host_name;
