\echo Use "CREATE EXTENSION zat_crypto" to load this file. \quit

CREATE FUNCTION @extschema@.argon2_verify(stored text, password text) RETURNS boolean
    AS 'MODULE_PATHNAME', 'zat_argon2_verify' LANGUAGE C STRICT VOLATILE PARALLEL SAFE;
CREATE FUNCTION @extschema@.argon2_hash(password text) RETURNS text
    AS 'MODULE_PATHNAME', 'zat_argon2_hash' LANGUAGE C STRICT VOLATILE PARALLEL SAFE;
CREATE FUNCTION @extschema@.argon2_is_hash(stored text) RETURNS boolean
    AS 'MODULE_PATHNAME', 'zat_argon2_is_hash' LANGUAGE C STRICT IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION @extschema@.backend_start() RETURNS timestamptz
    AS 'MODULE_PATHNAME', 'zat_backend_start' LANGUAGE C STRICT STABLE PARALLEL SAFE;

-- Only the database owner's functions use them; no client role calls them directly.
REVOKE ALL ON FUNCTION @extschema@.argon2_verify(text, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION @extschema@.argon2_hash(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION @extschema@.argon2_is_hash(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION @extschema@.backend_start() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION @extschema@.argon2_verify(text, text) TO @extowner@;
GRANT EXECUTE ON FUNCTION @extschema@.argon2_hash(text) TO @extowner@;
GRANT EXECUTE ON FUNCTION @extschema@.argon2_is_hash(text) TO @extowner@;
GRANT EXECUTE ON FUNCTION @extschema@.backend_start() TO @extowner@;
