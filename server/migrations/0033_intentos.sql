-- Limits on guessing passwords at the sign-in and the authorising window.
--
-- Each user name has a failure counter: after a few failures every further attempt waits a
-- growing time, and an attempt made during the wait is refused at once with the time left,
-- without checking the password (a right one too). A right password resets the counter. Every
-- failed check leaves an audit row, written here. At most a few Argon2id checks (64 MiB each)
-- run at once on the server; a check that finds none free waits a moment and is then refused
-- as busy.
--
-- A write in the caller's transaction could be rolled back by the caller after reading the
-- answer, and the attempt would leave no trace. So the sign-in is a procedure that commits:
-- the attempt is counted and committed before the password is checked, and the outcome (the
-- audit row, the reset, the session) is committed before the answer leaves the server. A
-- procedure can commit only when it is called on its own (not inside a transaction block or a
-- savepoint), and only when it is SECURITY INVOKER: the counting and the check are SECURITY
-- DEFINER functions that refuse to run unless that procedure is the one calling them.

-- The settings, one row. A user's n-th failure in a row (n >= fallos_sin_espera) makes the next
-- attempt wait espera_inicial * 2^(n - fallos_sin_espera), at most espera_maxima; a counter
-- whose last failure is older than olvido starts again. A check waits at most espera_ranura
-- for a free slot.
CREATE TABLE zat_sesion.ajustes_ingreso (
    unica             boolean PRIMARY KEY DEFAULT true CHECK (unica),
    fallos_sin_espera integer NOT NULL DEFAULT 5 CHECK (fallos_sin_espera >= 1),
    espera_inicial    interval NOT NULL DEFAULT '1 second' CHECK (espera_inicial > '0'),
    espera_maxima     interval NOT NULL DEFAULT '15 minutes',
    olvido            interval NOT NULL DEFAULT '1 hour',
    espera_ranura     interval NOT NULL DEFAULT '2 seconds'
);
INSERT INTO zat_sesion.ajustes_ingreso DEFAULT VALUES;

-- One row per password check that may run at once: a check holds a row's lock while it runs.
CREATE TABLE zat_sesion.ranuras (ranura integer PRIMARY KEY);
INSERT INTO zat_sesion.ranuras SELECT generate_series(1, 4);

-- Failures per user name (upper-cased and trimmed, as the sign-in looks it up). Every name no
-- user has shares the row '' : such attempts cost no check, and one counter keeps the audit
-- rows they write, and the probing of names, under the same waits.
CREATE TABLE zat_sesion.intentos (
    usuario  varchar PRIMARY KEY,
    fallos   integer NOT NULL,
    ultimo   timestamptz NOT NULL,
    anterior timestamptz  -- ultimo before the attempt being checked, to give it back if unchecked
);

-- The wait after n failures in a row, under the settings a. Plain (and so inlined): a refusal
-- during a wait may be asked for thousands of times a second.
CREATE FUNCTION zat_sesion.espera_tras_fallos(p_fallos integer, a zat_sesion.ajustes_ingreso) RETURNS interval
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN p_fallos < a.fallos_sin_espera THEN interval '0'
                ELSE least(a.espera_inicial * pg_catalog.power(2, least(p_fallos - a.fallos_sin_espera, 40)), a.espera_maxima) END
$$;
REVOKE ALL ON FUNCTION zat_sesion.espera_tras_fallos(integer, zat_sesion.ajustes_ingreso) FROM PUBLIC;

-- Raises 42501 unless the caller is the sign-in procedure itself, called on its own: the call
-- stack (p_pila, the caller's PG_CONTEXT) is exactly the caller, the procedure's statement and
-- the procedure. The procedure's name is shown as its session first compiled it: qualified,
-- unless that session's search_path held zat_sesion; then no procedure of the name may exist
-- elsewhere (a temporary one of the caller's own, say).
CREATE FUNCTION zat_sesion.exigir_procedimiento(p_pila text) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    lineas text[] := string_to_array(p_pila, E'\n');
    llamada text := '(ingresar|verificar_clave)\([^)]*\) line [0-9]+ at SQL statement$';
BEGIN
    IF cardinality(lineas) <> 3
       OR lineas[2] NOT LIKE 'SQL statement "%'
       OR NOT (lineas[3] ~ ('^PL/pgSQL function zat_sesion\.' || llamada)
               OR (lineas[3] ~ ('^PL/pgSQL function ' || llamada)
                   AND NOT EXISTS (SELECT 1 FROM pg_proc WHERE proname IN ('ingresar', 'verificar_clave')
                                    AND pronamespace <> 'zat_sesion'::regnamespace))) THEN
        RAISE EXCEPTION 'Llamada no admitida: use CALL zat_sesion.ingresar' USING ERRCODE = '42501';
    END IF;
END $$;
REVOKE ALL ON FUNCTION zat_sesion.exigir_procedimiento(text) FROM PUBLIC;

-- An audit row of a failed attempt, addressed to the user (for a name no user has, to PJF 9999,
-- the audit addressee of the master account; the name typed is not kept, as it may be a
-- password typed in the wrong box).
CREATE FUNCTION zat_sesion.auditar_fallo(p_id_pjf integer, p_ventana text, p_fallos integer, p_puesto varchar)
RETURNS void LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    origen text := nullif(concat_ws(' ',
        CASE WHEN coalesce(trim(p_puesto), '') <> ''
             THEN 'desde el puesto ' || left(regexp_replace(trim(p_puesto), '[[:cntrl:]]', ' ', 'g'), 100) END,
        CASE WHEN inet_client_addr() IS NOT NULL THEN '(dirección ' || host(inet_client_addr()) || ')' END), '');
    segundos bigint;
    espera interval := zat_sesion.espera_tras_fallos(p_fallos, (SELECT a FROM zat_sesion.ajustes_ingreso a));
    destino integer := coalesce(p_id_pjf, 9999);
BEGIN
    IF NOT EXISTS (SELECT 1 FROM public.pjf WHERE id_pjf = destino) THEN
        RETURN;
    END IF;
    segundos := ceil(extract(epoch FROM espera))::bigint;
    PERFORM zat_setup.escribir_mensaje(2, 2, 'Ingreso fallido',
        concat_ws(' ', CASE WHEN p_id_pjf IS NULL THEN 'Usuario inexistente' ELSE 'Contraseña errónea' END
                       || ' en ' || p_ventana, origen)
          || '. Intento fallido ' || p_fallos
          || CASE WHEN segundos > 0
                  THEN '; el siguiente se admite en ' || segundos || CASE WHEN segundos = 1 THEN ' segundo' ELSE ' segundos' END
                  ELSE '' END,
        0, destino);
END $$;
REVOKE ALL ON FUNCTION zat_sesion.auditar_fallo(integer, text, integer, varchar) FROM PUBLIC;

-- The first step of an attempt: answers 4 (with the seconds left) while the name's wait runs,
-- 2 when the user has no password yet (nothing is counted then), else -1 after counting the
-- attempt as a failure; the procedure commits that before the password is checked.
CREATE FUNCTION zat_sesion.contar_intento(in_username varchar, OUT estado integer, OUT espera integer)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_ajustes zat_sesion.ajustes_ingreso;
    v_pila text;
    v_clave varchar := upper(trim(coalesce(in_username, '')));
    v_stored text;
    v_fila zat_sesion.intentos;
    v_hasta timestamptz;
BEGIN
    SELECT coalesce(trim(p.clave), '') INTO v_stored
      FROM public.pjf p WHERE upper(trim(p.usuario)) = v_clave AND p.deleted = 0;
    IF NOT FOUND THEN
        v_clave := '';
    ELSIF v_stored = '' THEN
        estado := 2;
        RETURN;
    END IF;
    -- During a wait the answer writes nothing and needs no check of the caller (a guesser may
    -- ask thousands of times a second); otherwise the name's row is locked, so that attempts
    -- at one name are counted in turn, and only the sign-in procedure counts.
    FOR i IN 1..2 LOOP
        IF i = 1 THEN
            SELECT * INTO v_fila FROM zat_sesion.intentos WHERE usuario = v_clave;
        ELSE
            GET DIAGNOSTICS v_pila = PG_CONTEXT;
            PERFORM zat_sesion.exigir_procedimiento(v_pila);
            INSERT INTO zat_sesion.intentos (usuario, fallos, ultimo) VALUES (v_clave, 0, clock_timestamp())
                ON CONFLICT (usuario) DO NOTHING;
            SELECT * INTO v_fila FROM zat_sesion.intentos WHERE usuario = v_clave FOR UPDATE;
        END IF;
        CONTINUE WHEN v_fila IS NULL;
        IF v_ajustes IS NULL THEN
            SELECT * INTO v_ajustes FROM zat_sesion.ajustes_ingreso;
        END IF;
        IF v_fila.ultimo < clock_timestamp() - v_ajustes.olvido THEN
            v_fila.fallos := 0;
        END IF;
        v_hasta := v_fila.ultimo + zat_sesion.espera_tras_fallos(v_fila.fallos, v_ajustes);
        IF v_fila.fallos > 0 AND v_hasta > clock_timestamp() THEN
            estado := 4;
            espera := greatest(1, ceil(extract(epoch FROM v_hasta - clock_timestamp())))::integer;
            RETURN;
        END IF;
    END LOOP;
    UPDATE zat_sesion.intentos SET fallos = v_fila.fallos + 1, anterior = ultimo, ultimo = clock_timestamp()
     WHERE usuario = v_clave;
    estado := -1;
END $$;

-- The second step: the password check of a counted attempt (estado -1), in one of the slots.
-- resultado 1 right (the counter goes; with p_abrir a session opens, bound to this backend), 3
-- wrong (with an audit row), 0 unknown user (audit row too), 2 the user must choose a password
-- (3 for the authorising window, p_abrir false), 4 wait (espera seconds), 5 no slot was free
-- (the attempt is not counted then).
CREATE FUNCTION zat_sesion.comprobar_intento(
    in_username varchar,
    in_password varchar,
    in_puesto varchar,
    p_abrir boolean,
    p_estado integer,
    p_espera integer,
    OUT resultado integer,
    OUT token text,
    OUT id_pjf integer,
    OUT nombre varchar,
    OUT perfil integer,
    OUT espera integer)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_pila text;
    v_clave varchar := upper(trim(coalesce(in_username, '')));
    v_stored text;
    v_ranura integer;
    v_limite timestamptz;
    v_fallos integer;
    v_ventana text := CASE WHEN p_abrir THEN 'el ingreso al sistema' ELSE 'la validación de permisos' END;
BEGIN
    -- A wait already found is only passed on.
    IF p_estado = 4 THEN
        resultado := 4;
        espera := p_espera;
        RETURN;
    END IF;
    GET DIAGNOSTICS v_pila = PG_CONTEXT;
    PERFORM zat_sesion.exigir_procedimiento(v_pila);
    SELECT p.id_pjf, p.nombre, p.id_perfil, coalesce(trim(p.clave), '')
      INTO id_pjf, nombre, perfil, v_stored
      FROM public.pjf p
     WHERE upper(trim(p.usuario)) = v_clave AND p.deleted = 0;
    IF NOT FOUND THEN
        SELECT i.fallos INTO v_fallos FROM zat_sesion.intentos i WHERE i.usuario = '';
        PERFORM zat_sesion.auditar_fallo(NULL, v_ventana, v_fallos, in_puesto);
        resultado := 0;
        id_pjf := NULL;
        nombre := NULL;
        perfil := NULL;
        RETURN;
    END IF;
    IF p_estado = 2 OR v_stored = '' THEN
        resultado := CASE WHEN p_abrir THEN 2 ELSE 3 END;
        RETURN;
    END IF;
    -- A free slot, or a short wait for one: a check takes a few tens of milliseconds.
    v_limite := clock_timestamp() + (SELECT espera_ranura FROM zat_sesion.ajustes_ingreso);
    LOOP
        SELECT r.ranura INTO v_ranura FROM zat_sesion.ranuras r ORDER BY r.ranura FOR UPDATE SKIP LOCKED LIMIT 1;
        EXIT WHEN FOUND OR clock_timestamp() >= v_limite;
        PERFORM pg_sleep(0.02);
    END LOOP;
    IF v_ranura IS NULL THEN
        UPDATE zat_sesion.intentos i SET fallos = greatest(i.fallos - 1, 0), ultimo = coalesce(i.anterior, i.ultimo)
         WHERE i.usuario = v_clave;
        resultado := 5;
        id_pjf := NULL;
        nombre := NULL;
        perfil := NULL;
        RETURN;
    END IF;
    IF zat_crypto.argon2_verify(v_stored, coalesce(in_password, '')) THEN
        DELETE FROM zat_sesion.intentos i WHERE i.usuario = v_clave;
        resultado := 1;
        IF p_abrir THEN
            token := zat_sesion.abrir(id_pjf, false, in_puesto);
        END IF;
    ELSE
        SELECT i.fallos INTO v_fallos FROM zat_sesion.intentos i WHERE i.usuario = v_clave;
        PERFORM zat_sesion.auditar_fallo(id_pjf, v_ventana, v_fallos, in_puesto);
        resultado := 3;
    END IF;
END $$;

-- The sign-in window's call: CALL zat_sesion.ingresar(user, password, workstation, NULL, ...).
-- resultado 1 signed in (the token binds the other connections), 2 must choose a password,
-- 0 unknown user, 3 wrong password, 4 wait espera seconds, 5 the server is busy. It commits
-- (so it cannot run inside a transaction block): nothing between its steps may be left to the
-- caller, and its statements name every object in full.
DROP FUNCTION zat_sesion.ingresar(varchar, varchar, varchar);
CREATE PROCEDURE zat_sesion.ingresar(
    in_username varchar,
    in_password varchar,
    in_puesto varchar,
    OUT resultado integer,
    OUT token text,
    OUT id_pjf integer,
    OUT nombre varchar,
    OUT perfil integer,
    OUT espera integer)
LANGUAGE plpgsql AS $$
DECLARE
    v_estado integer;
    v_espera integer;
BEGIN
    COMMIT;
    SELECT * INTO v_estado, v_espera FROM zat_sesion.contar_intento(in_username);
    COMMIT;
    SELECT * INTO resultado, token, id_pjf, nombre, perfil, espera FROM zat_sesion.comprobar_intento(in_username, in_password, in_puesto, true, v_estado, v_espera);
    COMMIT;
END $$;

-- The authorising window's check: binds nothing; a user without a password is refused (3).
DROP FUNCTION zat_sesion.verificar_clave(varchar, varchar);
CREATE PROCEDURE zat_sesion.verificar_clave(
    in_username varchar,
    in_password varchar,
    OUT resultado integer,
    OUT id_pjf integer,
    OUT nombre varchar,
    OUT perfil integer,
    OUT espera integer)
LANGUAGE plpgsql AS $$
DECLARE
    v_estado integer;
    v_espera integer;
    v_token text;
BEGIN
    COMMIT;
    SELECT * INTO v_estado, v_espera FROM zat_sesion.contar_intento(in_username);
    COMMIT;
    SELECT * INTO resultado, v_token, id_pjf, nombre, perfil, espera FROM zat_sesion.comprobar_intento(in_username, in_password, NULL, false, v_estado, v_espera);
    COMMIT;
END $$;
