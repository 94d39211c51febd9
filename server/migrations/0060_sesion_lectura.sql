-- A hot standby takes no write, so a connection to it cannot record a binding. There the
-- token itself stays in a setting of the client session (zat_sesion.token) and every check
-- looks its hash up in the sessions the primary wrote and the standby replayed: a forged
-- token finds no row, a signed-out or expired one finds none valid. The expiry is checked,
-- not renewed (the primary renews it). DISCARD ALL and RESET ALL clear the setting, so a
-- pooler's next client of the process finds it unbound, as with the mark.

-- The PJF the current client session is bound to (its binding, else the token it keeps);
-- NULL when it is neither.
CREATE OR REPLACE FUNCTION zat_sesion.usuario() RETURNS integer
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v integer;
    t text;
BEGIN
    SELECT s.id_pjf INTO v
      FROM zat_sesion.vinculos v JOIN zat_sesion.sesiones s USING (token_hash)
     WHERE v.pid = pg_backend_pid() AND v.inicio = zat_crypto.backend_start()
       AND v.marca = current_setting('zat_sesion.marca', true);
    IF v IS NULL THEN
        t := current_setting('zat_sesion.token', true);
        IF t IS NOT NULL AND t <> '' THEN
            SELECT s.id_pjf INTO v FROM zat_sesion.sesiones s
             WHERE s.token_hash = sha256(convert_to(t, 'UTF8')) AND s.expira > now();
        END IF;
    END IF;
    RETURN v;
END $$;

-- Binds this client session to the session of the token (see 0034): on the primary by a
-- binding row, on a standby by keeping the token, both refusing a session already bound to
-- another user.
CREATE OR REPLACE FUNCTION zat_sesion.vincular(p_token text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    h bytea := sha256(convert_to(coalesce(p_token, ''), 'UTF8'));
    marca text;
    anterior bytea;
    usuario_anterior integer;
    usuario_nuevo integer;
BEGIN
    SELECT s.id_pjf INTO usuario_nuevo FROM zat_sesion.sesiones s WHERE s.token_hash = h AND s.expira > now();
    IF pg_is_in_recovery() THEN
        usuario_anterior := zat_sesion.usuario();
        IF usuario_anterior IS NOT NULL AND usuario_nuevo IS NOT NULL AND usuario_nuevo <> usuario_anterior THEN
            RAISE EXCEPTION 'La conexión ya está identificada con otro usuario: salga del sistema antes de ingresar con otro'
                USING ERRCODE = '42501';
        END IF;
        PERFORM set_config('zat_sesion.token', CASE WHEN usuario_nuevo IS NULL THEN '' ELSE p_token END, false);
        RETURN usuario_nuevo IS NOT NULL;
    END IF;
    marca := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '');
    -- A row of this process whose mark the session lost (a pooler's earlier client) binds
    -- nothing and is replaced like any other.
    SELECT v.token_hash, s.id_pjf INTO anterior, usuario_anterior
      FROM zat_sesion.vinculos v JOIN zat_sesion.sesiones s USING (token_hash)
     WHERE v.pid = pg_backend_pid() AND v.inicio = zat_crypto.backend_start()
       AND v.marca = current_setting('zat_sesion.marca', true);
    IF usuario_anterior IS NOT NULL AND usuario_nuevo IS NOT NULL AND usuario_nuevo <> usuario_anterior THEN
        RAISE EXCEPTION 'La conexión ya está identificada con otro usuario: salga del sistema antes de ingresar con otro'
            USING ERRCODE = '42501';
    END IF;
    -- This process's row, and those of processes that have ended.
    DELETE FROM zat_sesion.vinculos v
     WHERE v.pid = pg_backend_pid() OR NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = v.pid);
    -- Expired sessions go unless a connection still holds them.
    DELETE FROM zat_sesion.sesiones s
     WHERE s.expira <= now() AND NOT EXISTS (SELECT 1 FROM zat_sesion.vinculos v WHERE v.token_hash = s.token_hash);
    PERFORM set_config('zat_sesion.marca', '', false);
    PERFORM set_config('zat_sesion.token', '', false);
    IF usuario_nuevo IS NOT NULL THEN
        UPDATE zat_sesion.sesiones SET expira = now() + make_interval(hours => zat_sesion.horas_validez())
         WHERE token_hash = h;
        INSERT INTO zat_sesion.vinculos (pid, inicio, token_hash, marca)
        VALUES (pg_backend_pid(), zat_crypto.backend_start(), h, marca);
        PERFORM set_config('zat_sesion.marca', marca, false);
    END IF;
    IF anterior IS DISTINCT FROM h THEN
        DELETE FROM zat_sesion.sesiones s
         WHERE s.token_hash = anterior AND NOT EXISTS (SELECT 1 FROM zat_sesion.vinculos v WHERE v.token_hash = anterior);
    END IF;
    RETURN usuario_nuevo IS NOT NULL;
END $$;

-- Sign-out (see 0034). On a standby the session is only forgotten by this connection: the
-- primary's sign-out ends it for every connection.
CREATE OR REPLACE FUNCTION zat_sesion.salir() RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT pg_is_in_recovery() THEN
        DELETE FROM zat_sesion.sesiones
         WHERE token_hash IN (SELECT token_hash FROM zat_sesion.vinculos
                               WHERE pid = pg_backend_pid() AND inicio = zat_crypto.backend_start()
                                 AND marca = current_setting('zat_sesion.marca', true))
            OR token_hash = sha256(convert_to(coalesce(current_setting('zat_sesion.token', true), ''), 'UTF8'));
    END IF;
    PERFORM set_config('zat_sesion.marca', '', false);
    PERFORM set_config('zat_sesion.token', '', false);
END $$;
