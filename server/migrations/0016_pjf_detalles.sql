-- A '%fragment%' match can use a trigram index where the server offers the extension.
DO $$
BEGIN
    CREATE EXTENSION IF NOT EXISTS pg_trgm;
    CREATE INDEX IF NOT EXISTS pjf_nombre_trgm ON pjf USING gin (upper(nombre) gin_trgm_ops);
EXCEPTION WHEN OTHERS THEN
    RAISE NOTICE 'pg_trgm not available: quick search runs without its index';
END $$;
