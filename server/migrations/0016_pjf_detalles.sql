-- Quick search: the fragment is matched literally except for the % and _ wildcards (no
-- backslash escapes), and the row cap applies inside the function, before the sort of the
-- whole match set.
CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_pjf_fast(in_condicion varchar)
RETURNS TABLE (p_id_pjf integer, p_name varchar, p_nom_tipo_relacion varchar,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_match text[];
BEGIN
    v_match := regexp_match(in_condicion,
        '^\s*ID_TIPO_RELACION\s*=\s*(-?\d+)\s+AND\s+UPPER\s*\(\s*NOMBRE_CLIENTE\s*\)\s+LIKE\s+''%([^'']*)%''\s*$', 'i');
    IF v_match IS NOT NULL THEN
        RETURN QUERY
        SELECT p.id_pjf, p.nombre, tr.nombre, 1, NULL::varchar
          FROM pjf p
          JOIN relacion r ON r.id_pjf = p.id_pjf AND r.deleted = 0
          JOIN tipo_relacion tr ON tr.id_tipo_relacion = r.id_tipo_relacion
         WHERE p.deleted = 0
           AND r.id_tipo_relacion = v_match[1]::integer
           AND upper(p.nombre) LIKE '%' || upper(v_match[2]) || '%' ESCAPE ''
         ORDER BY upper(p.nombre), p.id_pjf
         LIMIT 1000;
    ELSE
        v_match := regexp_match(in_condicion, '^\s*NRO_CLIENTE\s*=\s*(\d+)\s*$', 'i');
        IF v_match IS NULL THEN
            err_status := 0;
            errmsg := 'Condición de búsqueda no admitida';
            RETURN NEXT;
            RETURN;
        END IF;
        RETURN QUERY
        SELECT p.id_pjf, p.nombre, tr.nombre, 1, NULL::varchar
          FROM pjf p
          JOIN relacion r ON r.id_pjf = p.id_pjf AND r.deleted = 0
          JOIN tipo_relacion tr ON tr.id_tipo_relacion = r.id_tipo_relacion
         WHERE p.deleted = 0 AND p.id_pjf = v_match[1]::integer
         ORDER BY tr.id_tipo_relacion
         LIMIT 1000;
    END IF;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    p_id_pjf := NULL; p_name := NULL; p_nom_tipo_relacion := NULL;
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

-- A '%fragment%' match can use a trigram index where the server offers the extension.
DO $$
BEGIN
    CREATE EXTENSION IF NOT EXISTS pg_trgm;
    CREATE INDEX IF NOT EXISTS pjf_nombre_trgm ON pjf USING gin (upper(nombre) gin_trgm_ops);
EXCEPTION WHEN OTHERS THEN
    RAISE NOTICE 'pg_trgm not available: quick search runs without its index';
END $$;
