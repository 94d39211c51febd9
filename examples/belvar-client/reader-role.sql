-- The rights another program's own role needs to read some of ZAT's tables with Belvar.
--
-- ZAT's client login reads nothing until a user has signed in through the program (every
-- table's rows are the signed-in session's), so another program never uses it: it gets a role
-- of its own, which reads the tables named here and nothing else. First, as a superuser:
--
--   CREATE ROLE informes LOGIN PASSWORD '...';
--
-- then, as the database's owner (the role that runs zat-migrate), once and after every
-- upgrade that adds a table it should read:
--
--   psql -X -v ON_ERROR_STOP=1 -U zat_owner -d zat -v reader=informes -v tables=pjf,relacion \
--        -f reader-role.sql
--
-- Each table is read whole (a policy of the role's own lets it see every row); pjf without its
-- password column, which no role but the owner reads. It writes nothing.
SET client_min_messages = warning;
SET zat_reader.role = :'reader';
SET zat_reader.tables = :'tables';
DO $$
DECLARE
    reader text := current_setting('zat_reader.role');
    t text;
    cols text;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = reader) THEN
        RAISE EXCEPTION 'No existe el rol %: un superusuario lo crea primero', reader;
    END IF;
    -- The server's constants (ek_true and the others) are read by every program.
    EXECUTE format('GRANT USAGE ON SCHEMA public, const TO %I', reader);
    EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA const TO %I', reader);
    FOREACH t IN ARRAY string_to_array(replace(current_setting('zat_reader.tables'), ' ', ''), ',') LOOP
        IF to_regclass(format('public.%I', t)) IS NULL THEN
            RAISE EXCEPTION 'No existe la tabla %', t;
        END IF;
        IF t = 'pjf' THEN
            SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO cols
              FROM pg_attribute WHERE attrelid = 'public.pjf'::regclass AND attnum > 0 AND NOT attisdropped
               AND attname <> 'clave';
            EXECUTE format('GRANT SELECT (%s) ON public.pjf TO %I', cols, reader);
        ELSE
            EXECUTE format('GRANT SELECT ON public.%I TO %I', t, reader);
        END IF;
        EXECUTE format('DROP POLICY IF EXISTS %I ON public.%I', 'lectura_' || reader, t);
        EXECUTE format('CREATE POLICY %I ON public.%I FOR SELECT TO %I USING (true)', 'lectura_' || reader, t, reader);
    END LOOP;
END $$;
