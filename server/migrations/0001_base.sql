-- Server constants and instance information read by every client at start-up.
-- Status results of the stored packages are compared with these values.
CREATE SCHEMA IF NOT EXISTS const;

-- The host name clients show in their status bar. An administrator names the host with
--   ALTER DATABASE zat SET zat.host_name = 'dbserver01';
-- otherwise the server's address is given, or "localhost" over a local socket.
CREATE VIEW "v$instance" AS
SELECT coalesce(nullif(current_setting('zat.host_name', true), ''),
                host(inet_server_addr()),
                'localhost')::varchar(64) AS host_name;
