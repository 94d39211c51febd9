-- Shared pieces of the stored packages: text inputs turned into values inside the packages'
-- own error handling, the error text every package answers, the list deletes of a PJF's
-- save and the batch of calls (pkg_util.ejecutar_lote).
-- The one definition of each function of the schema, applied by zat-migrate after the
-- versioned migrations on every run. A change of a function is made here; a new or dropped
-- signature needs its DROP in a versioned migration (see server/README.md).

-- The error text every package answers: the server's message with its SQLSTATE, which the
-- client searches (23503 = a referenced or child row blocks the change).
CREATE OR REPLACE FUNCTION pkg_util.error_text(p_message text, p_state text) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$ SELECT (p_message || ' (SQLSTATE ' || p_state || ')')::varchar $$;

CREATE OR REPLACE FUNCTION pkg_util.to_int(p text) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF p IS NULL OR trim(p) = '' THEN
        RETURN NULL;
    END IF;
    RETURN round(trim(p)::numeric)::integer;
EXCEPTION WHEN invalid_text_representation THEN
    RAISE EXCEPTION 'Valor numérico inválido: "%"', p USING ERRCODE = '22P02';
END $$;

CREATE OR REPLACE FUNCTION pkg_util.to_num(p text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF p IS NULL OR trim(p) = '' THEN
        RETURN NULL;
    END IF;
    RETURN trim(p)::numeric;
EXCEPTION WHEN invalid_text_representation THEN
    RAISE EXCEPTION 'Valor numérico inválido: "%"', p USING ERRCODE = '22P02';
END $$;

-- Dates come as ISO text from bound values or as the dd/mm/yyyy [hh:mm:ss] the screens show.
CREATE OR REPLACE FUNCTION pkg_util.to_ts(p text) RETURNS timestamp LANGUAGE plpgsql STABLE AS $$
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
CREATE OR REPLACE FUNCTION pkg_util.to_id(p text) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v integer := pkg_util.to_int(p);
BEGIN
    IF v IS NULL OR v <= 0 THEN
        RAISE EXCEPTION 'Identificador inválido: "%"', coalesce(p, '') USING ERRCODE = '22023';
    END IF;
    RETURN v;
END $$;

-- "*" or nothing selects every row of a code table; anything else must be an id.
CREATE OR REPLACE FUNCTION pkg_util.filter_id(p text) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN p IS NULL OR trim(p) IN ('', '*') THEN NULL ELSE pkg_util.to_int(p) END
$$;

-- One code table as id/description rows ordered by description, or the status row.
CREATE OR REPLACE FUNCTION pkg_util.lookup(in_table text, in_id_col text, in_desc_col text, in_filter text,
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

CREATE OR REPLACE FUNCTION pkg_util.delete_list_of_pjf(p_table text, in_id_pjf varchar,
    OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.con_funcion(61);
    IF ejecuto_correctamente = const.ek_true() THEN
        SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.delete_list_of_pjf_sin_control(p_table, in_id_pjf);
    END IF;
END $$;

-- p_llamadas: a JSON array of {"f": "schema.function", "p": [text or null, ...]}.
-- Answers ek_true with the status result of every call (p_resultados, in order), or ek_false
-- with the 1-based number of the failed call and its message. Runs as the caller (SECURITY
-- INVOKER), so each function checks its caller as it always does. No text of the caller
-- becomes SQL: the function is looked up in the catalogue and named with %I, the values are
-- bound.
CREATE OR REPLACE FUNCTION pkg_util.ejecutar_lote(
    p_llamadas text,
    OUT ejecuto_correctamente integer,
    OUT p_llamada integer,
    OUT p_resultados jsonb,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
DECLARE
    v_calls jsonb;
    v_call jsonb;
    v_name text;
    v_schema text;
    v_function text;
    v_params text[];
    v_found boolean;
    v_result jsonb;
    v_status text;
    v_results jsonb := '[]'::jsonb;
    v_failed boolean := false;
    v_message text;
    i integer := 0;
BEGIN
    p_llamada := 0;
    BEGIN
        v_calls := p_llamadas::jsonb;
    EXCEPTION WHEN OTHERS THEN
        ejecuto_correctamente := const.ek_false();
        p_error := pkg_util.error_text('El lote no es un texto JSON válido: ' || SQLERRM, SQLSTATE);
        RETURN;
    END;
    IF v_calls IS NULL OR jsonb_typeof(v_calls) <> 'array' THEN
        ejecuto_correctamente := const.ek_false();
        p_error := pkg_util.error_text('El lote debe ser una lista de llamadas', '22023');
        RETURN;
    END IF;

    -- Everything of the batch is one subtransaction: a failure undoes the calls before it.
    BEGIN
        FOR v_call IN SELECT value FROM jsonb_array_elements(v_calls) LOOP
            i := i + 1;
            v_name := CASE WHEN jsonb_typeof(v_call -> 'f') = 'string' THEN lower(v_call ->> 'f') END;
            IF jsonb_typeof(v_call -> 'p') = 'array' THEN
                SELECT coalesce(array_agg(CASE WHEN jsonb_typeof(e) = 'null' THEN NULL ELSE e #>> '{}' END
                                          ORDER BY n), '{}')
                  INTO v_params
                  FROM jsonb_array_elements(v_call -> 'p') WITH ORDINALITY AS a(e, n);
            ELSIF v_call -> 'p' IS NULL THEN
                v_params := '{}';
            ELSE
                v_params := NULL;
            END IF;
            v_schema := split_part(v_name, '.', 1);
            v_function := split_part(v_name, '.', 2);
            -- A function with status (its first output ejecuto_correctamente) of one of the
            -- packages, taking exactly these many text inputs.
            SELECT true INTO v_found
              FROM pg_proc pr JOIN pg_namespace ns ON ns.oid = pr.pronamespace
             WHERE v_name ~ '^[a-z_][a-z0-9_]*\.[a-z_][a-z0-9_]*$'
               AND v_params IS NOT NULL
               AND ns.nspname IN ('pkg_pjf', 'pkg_security', 'pkg_muestras', 'pkg_util')
               AND ns.nspname = v_schema
               AND pr.proname = v_function
               AND pr.proname <> 'ejecutar_lote'
               AND pr.prokind = 'f'
               AND pr.pronargs = cardinality(v_params)
               AND NOT EXISTS (SELECT 1 FROM unnest(pr.proargtypes::oid[]) t(oid)
                                WHERE t.oid NOT IN ('text'::regtype, 'varchar'::regtype))
               AND 'ejecuto_correctamente' = ANY (pr.proargnames);
            IF v_found IS NULL THEN
                v_failed := true;
                v_message := pkg_util.error_text(
                    'Llamada no admitida en un lote: ' || coalesce(v_call ->> 'f', '(sin nombre)'), '42883');
                RAISE EXCEPTION USING ERRCODE = 'ZL001';
            END IF;
            v_found := NULL;
            EXECUTE format('SELECT to_jsonb(r) FROM %I.%I(%s) r', v_schema, v_function,
                           (SELECT coalesce(string_agg(format('$1[%s]::varchar', n), ', ' ORDER BY n), '')
                              FROM generate_series(1, cardinality(v_params)) n))
               INTO v_result USING v_params;
            v_status := v_result ->> 'ejecuto_correctamente';
            IF v_status IS NULL OR v_status::numeric = const.ek_false() THEN
                v_failed := true;
                v_message := coalesce(v_result ->> 'p_error', '');
                RAISE EXCEPTION USING ERRCODE = 'ZL001';
            END IF;
            v_results := v_results || jsonb_build_array(v_status::numeric);
        END LOOP;
    EXCEPTION WHEN OTHERS THEN
        ejecuto_correctamente := const.ek_false();
        p_llamada := i;
        p_error := CASE WHEN v_failed THEN v_message ELSE pkg_util.error_text(SQLERRM, SQLSTATE) END;
        RETURN;
    END;
    ejecuto_correctamente := const.ek_true();
    p_resultados := v_results;
END $$;

-- The batch's form of the same row (a status function: it never raises).
CREATE OR REPLACE FUNCTION pkg_util.insert_mensaje(
    in_tipo varchar,
    in_importancia varchar,
    in_subject varchar,
    in_body varchar,
    in_a_pjf varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    PERFORM zat_sesion.enviar_mensaje(in_tipo::integer, in_importancia::integer, in_subject, in_body, in_a_pjf::integer);
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;
