-- Shared pieces of the stored packages. Inputs arrive as text; these turn them into values
-- inside the packages' own error handling, so a bad value becomes a status answer.
CREATE SCHEMA pkg_util;

-- The error text every package answers: the server's message with its SQLSTATE, which the
-- client searches (23503 = a referenced or child row blocks the change).
CREATE FUNCTION pkg_util.error_text(p_message text, p_state text) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$ SELECT (p_message || ' (SQLSTATE ' || p_state || ')')::varchar $$;

CREATE FUNCTION pkg_util.to_int(p text) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF p IS NULL OR trim(p) = '' THEN
        RETURN NULL;
    END IF;
    RETURN round(trim(p)::numeric)::integer;
EXCEPTION WHEN invalid_text_representation THEN
    RAISE EXCEPTION 'Valor numérico inválido: "%"', p USING ERRCODE = '22P02';
END $$;

CREATE FUNCTION pkg_util.to_num(p text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF p IS NULL OR trim(p) = '' THEN
        RETURN NULL;
    END IF;
    RETURN trim(p)::numeric;
EXCEPTION WHEN invalid_text_representation THEN
    RAISE EXCEPTION 'Valor numérico inválido: "%"', p USING ERRCODE = '22P02';
END $$;

-- Dates come as ISO text from bound values or as the dd/mm/yyyy [hh:mm:ss] the screens show.
CREATE FUNCTION pkg_util.to_ts(p text) RETURNS timestamp LANGUAGE plpgsql STABLE AS $$
DECLARE
    v text := trim(p);
BEGIN
    IF v IS NULL OR v = '' THEN
        RETURN NULL;
    END IF;
    IF v ~ '^\d{1,2}/\d{1,2}/\d{4}( \d{1,2}:\d{2}(:\d{2})?)?$' THEN
        RETURN to_timestamp(v, CASE WHEN v LIKE '% %' THEN 'DD/MM/YYYY HH24:MI:SS' ELSE 'DD/MM/YYYY' END)::timestamp;
    END IF;
    RETURN v::timestamp;
EXCEPTION WHEN invalid_datetime_format OR datetime_field_overflow THEN
    RAISE EXCEPTION 'Fecha inválida: "%"', p USING ERRCODE = '22007';
END $$;

-- An id given by the caller: a whole number above 0, else the call fails.
CREATE FUNCTION pkg_util.to_id(p text) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v integer := pkg_util.to_int(p);
BEGIN
    IF v IS NULL OR v <= 0 THEN
        RAISE EXCEPTION 'Identificador inválido: "%"', coalesce(p, '') USING ERRCODE = '22023';
    END IF;
    RETURN v;
END $$;

-- "*" or nothing selects every row of a code table; anything else must be an id.
CREATE FUNCTION pkg_util.filter_id(p text) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN p IS NULL OR trim(p) IN ('', '*') THEN NULL ELSE pkg_util.to_int(p) END
$$;

-- One code table as id/description rows ordered by description, or the status row.
CREATE FUNCTION pkg_util.lookup(in_table text, in_id_col text, in_desc_col text, in_filter text,
                                in_scope_col text DEFAULT NULL, in_scope text DEFAULT NULL)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_filter integer;
    v_scope integer;
BEGIN
    v_filter := pkg_util.filter_id(in_filter);
    v_scope := pkg_util.filter_id(in_scope);
    RETURN QUERY EXECUTE format(
        'SELECT %1$I::integer, %2$I::varchar, 1, NULL::varchar FROM %3$I '
        'WHERE ($1 IS NULL OR %1$I = $1) AND ($2 IS NULL OR %4$s = $2) ORDER BY 2, 1',
        in_id_col, in_desc_col, in_table, coalesce(quote_ident(in_scope_col), 'NULL::integer'))
        USING v_filter, v_scope;
    IF NOT FOUND THEN
        err_status := 1;
        RETURN NEXT;
    END IF;
EXCEPTION WHEN OTHERS THEN
    p_id := NULL; p_descripcion := NULL;
    err_status := 0;
    errmsg := pkg_util.error_text(SQLERRM, SQLSTATE);
    RETURN NEXT;
END $$;
