-- What only a PostgreSQL superuser can do for the client's login role. Run it once for a new
-- site, and again after every upgrade, as a superuser connected to the program's database:
--   psql -X -v ON_ERROR_STOP=1 -U postgres -d zat -v cliente=zat_app -f server/setup/superuser.sql
-- The role settings hold in every database of the server; the rest is this database's.
\if :{?cliente}
\else
\set cliente zat_app
\endif

SELECT set_config('zat.cliente', :'cliente', false) \gset

-- Every session of the role loads the server's guard (server/extension/zat_guardia.c): no
-- ALTER ROLE of itself, no LOCK TABLE, and the idle-in-transaction and lock-wait time-outs
-- kept at most at zat_guardia.inactividad_maxima and zat_guardia.espera_maxima (10 s each;
-- set them here too to change them).
DO $$
DECLARE
    v_role text := current_setting('zat.cliente');
BEGIN
    -- Two runs at once would update the role's settings row under each other: the second
    -- waits here, and taking the table's lock also shows it the first one's row.
    LOCK TABLE pg_catalog.pg_db_role_setting IN SHARE ROW EXCLUSIVE MODE;
    -- Passwords and session tokens travel as bound values: they never go to the server's
    -- log with the client's statements (a superuser setting: the client cannot turn it on).
    EXECUTE format('ALTER ROLE %I SET log_parameter_max_length = 0', v_role);
    EXECUTE format('ALTER ROLE %I SET session_preload_libraries = %L', v_role, 'zat_guardia');
    EXECUTE format('ALTER ROLE %I SET idle_in_transaction_session_timeout = %L', v_role, '10s');
    EXECUTE format('ALTER ROLE %I SET lock_timeout = %L', v_role, '10s');
END $$;

-- Large objects are storage no table right guards, and session advisory locks outlive every
-- transaction: neither is the workstations'. Nor is ending or cancelling another session of
-- the same login (every workstation's), nor reading the statements the others run. The
-- database owner keeps them. (Transaction advisory locks stay: the table editors serialise
-- their numbering with them, and they end with the transaction, which the guard's time-outs
-- bound.)
SELECT set_config('zat.propietario', pg_get_userbyid(d.datdba), false) AS propietario FROM pg_database d
 WHERE d.datname = current_database() \gset
DO $$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN SELECT p.oid::regprocedure FROM pg_proc p
              WHERE p.pronamespace = 'pg_catalog'::regnamespace
                AND (p.proname IN ('lo_creat', 'lo_create', 'lo_from_bytea', 'lo_import', 'lo_open', 'lo_put',
                                   'lowrite', 'lo_truncate', 'lo_truncate64', 'lo_unlink')
                     OR (p.proname LIKE '%advisory%' AND p.proname NOT LIKE '%xact%')
                     OR p.proname IN ('pg_cancel_backend', 'pg_terminate_backend', 'pg_stat_get_activity',
                                     'pg_stat_get_backend_activity'))
    LOOP
        EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f);
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %I', f, current_setting('zat.propietario'));
    END LOOP;
END $$;
REVOKE SELECT ON pg_catalog.pg_stat_activity FROM PUBLIC;
GRANT SELECT ON pg_catalog.pg_stat_activity TO :"propietario";
