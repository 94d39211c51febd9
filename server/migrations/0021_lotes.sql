-- Calls sent as one batch: a save of many package calls costs one round trip instead of
-- three per call. The batch runs only functions with status of the system's packages, with
-- text inputs, in order; it stops at the first failure and undoes every call of the batch.

-- p_llamadas: a JSON array of {"f": "schema.function", "p": [text or null, ...]}.
-- Answers ek_true with the status result of every call (p_resultados, in order), or ek_false
-- with the 1-based number of the failed call and its message. Runs as the caller (SECURITY
-- INVOKER), so each function checks its caller as it always does. No text of the caller
-- becomes SQL: the function is looked up in the catalogue and named with %I, the values are
-- bound.
CREATE FUNCTION pkg_util.ejecutar_lote(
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

-- The audit row of a save written as a call of a batch: the row RDB_SendMail writes.
CREATE FUNCTION pkg_util.insert_mensaje(
    in_tipo varchar,
    in_importancia varchar,
    in_subject varchar,
    in_body varchar,
    in_a_pjf varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO mensajes (id_mensaje, id_tipo_de_mensaje, id_tipo_de_importancia, fecha_enviado, fecha_leido,
                          subject, body, de_pjf, a_pjf, deleted)
    VALUES ((SELECT coalesce(max(id_mensaje), 0) + 1 FROM mensajes), in_tipo::integer, in_importancia::integer,
            localtimestamp, TIMESTAMP '1900-01-01', in_subject, in_body, 0, in_a_pjf::integer,
            TIMESTAMP '1900-01-01');
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- A PJF's billing terms and fee scales, as the entry form writes them: values cast as the
-- server casts the form's bound values.
CREATE FUNCTION pkg_pjf.delete_cond_facturacion_pjf(
    in_id_pjf varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM pjf_cond_facturacion WHERE id_pjf = in_id_pjf::integer;
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE FUNCTION pkg_pjf.delete_escalas_honorarios_pjf(
    in_id_pjf varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM pjf_escalas_honorarios WHERE id_pjf = in_id_pjf::integer;
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE FUNCTION pkg_pjf.insert_cond_facturacion_pjf(
    in_id_pjf varchar,
    in_vencimiento varchar,
    in_id_forma_de_pago varchar,
    in_cuit varchar,
    in_id_cond_iva varchar,
    in_ing_bruto varchar,
    in_id_moneda varchar,
    in_minimo varchar,
    in_maximo varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO pjf_cond_facturacion (id_pjf, vencimiento, id_forma_de_pago, cuit, id_cond_iva, ing_bruto,
                                      id_moneda, minimo, maximo)
    VALUES (in_id_pjf::integer, in_vencimiento::integer, in_id_forma_de_pago::integer, in_cuit,
            in_id_cond_iva::integer, in_ing_bruto, in_id_moneda::integer, in_minimo::numeric, in_maximo::numeric);
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE FUNCTION pkg_pjf.insert_escala_honorarios_pjf(
    in_id_pjf varchar,
    in_orden varchar,
    in_desde varchar,
    in_hasta varchar,
    in_porcentual varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO pjf_escalas_honorarios (id_pjf, orden, desde, hasta, porcentual)
    VALUES (in_id_pjf::integer, in_orden::integer, in_desde::numeric, in_hasta::numeric, in_porcentual::numeric);
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;
