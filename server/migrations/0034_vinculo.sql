-- A binding lasts as long as the client session that made it, as a pooler sees that session;
-- a connection bound to one user is not taken over by another's token; the master account of
-- the application files proves its password to the server.

-- Each binding carries a random mark that vincular also leaves in a setting of the session
-- (zat_sesion.marca). A pooler hands a server process to its next client after DISCARD ALL or
-- RESET ALL, which clear the setting: the process, the binding's key, stays, but its mark no
-- longer matches, so the next client finds the connection unbound. A vincular whose
-- transaction rolls back takes its row and its setting with it.
DELETE FROM zat_sesion.vinculos;
ALTER TABLE zat_sesion.vinculos ADD COLUMN marca text NOT NULL CHECK (length(marca) >= 32);

-- The PJF the current client session is bound to; NULL when it is not bound.
CREATE OR REPLACE FUNCTION zat_sesion.usuario() RETURNS integer
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RETURN (SELECT s.id_pjf
              FROM zat_sesion.vinculos v JOIN zat_sesion.sesiones s USING (token_hash)
             WHERE v.pid = pg_backend_pid() AND v.inicio = zat_crypto.backend_start()
               AND v.marca = current_setting('zat_sesion.marca', true));
END $$;

-- Binds this client session to the session of the token. A session already bound to another
-- user is refused (42501): the program signs out (salir) before anyone else signs in on it. A
-- binding of the same user is replaced (a sign-in again after a change of password), and the
-- earlier server session ends when no connection holds it any more. A token that is not valid
-- leaves the connection unbound.
CREATE OR REPLACE FUNCTION zat_sesion.vincular(p_token text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    h bytea := sha256(convert_to(coalesce(p_token, ''), 'UTF8'));
    marca text := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '');
    anterior bytea;
    usuario_anterior integer;
    usuario_nuevo integer;
BEGIN
    -- A row of this process whose mark the session lost (a pooler's earlier client) binds
    -- nothing and is replaced like any other.
    SELECT v.token_hash, s.id_pjf INTO anterior, usuario_anterior
      FROM zat_sesion.vinculos v JOIN zat_sesion.sesiones s USING (token_hash)
     WHERE v.pid = pg_backend_pid() AND v.inicio = zat_crypto.backend_start()
       AND v.marca = current_setting('zat_sesion.marca', true);
    SELECT s.id_pjf INTO usuario_nuevo FROM zat_sesion.sesiones s WHERE s.token_hash = h AND s.expira > now();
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

-- Sign-out: the session this client session is bound to goes, and with it the binding of every
-- connection that presented its token. A pooler's later client of the same process ends nobody's.
CREATE OR REPLACE FUNCTION zat_sesion.salir() RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    DELETE FROM zat_sesion.sesiones
     WHERE token_hash IN (SELECT token_hash FROM zat_sesion.vinculos
                           WHERE pid = pg_backend_pid() AND inicio = zat_crypto.backend_start()
                             AND marca = current_setting('zat_sesion.marca', true));
    PERFORM set_config('zat_sesion.marca', '', false);
END $$;

-- The master account's password, as an Argon2id string: one row or none (no master account).
-- The client's role reads no table of this schema.
CREATE TABLE zat_sesion.maestro (
    unico   boolean PRIMARY KEY DEFAULT true CHECK (unico),
    clave   text NOT NULL,
    cambiada timestamptz NOT NULL DEFAULT now()
);

-- The master account signs in with its password, checked here like any user's: a right one
-- opens a session of PJF 9999 (no profile) bound to this connection and answers its token;
-- no password set on the server, or a wrong one, answers NULL and opens nothing.
DROP FUNCTION zat_sesion.ingresar_maestro(varchar);
CREATE FUNCTION zat_sesion.ingresar_maestro(in_password varchar, in_puesto varchar) RETURNS text
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    stored text;
BEGIN
    SELECT m.clave INTO stored FROM zat_sesion.maestro m;
    IF stored IS NULL OR NOT zat_crypto.argon2_verify(stored, coalesce(in_password, '')) THEN
        RETURN NULL;
    END IF;
    RETURN zat_sesion.abrir(9999, true, in_puesto);
END $$;
