-- The first administrator of a new database: a PJF that signs in under the given name and
-- holds every profile of every module. The server cannot compute the client's password
-- strings, so the caller passes the Argon2id string (zat-migrate --create-admin makes it
-- with zat-cipher). Kept in a schema of its own that the client's role is never granted.
CREATE SCHEMA zat_setup;
REVOKE ALL ON SCHEMA zat_setup FROM PUBLIC;
