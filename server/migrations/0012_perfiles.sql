-- Profiles of the security manager.

-- A deleted profile leaves its report grants and inactive user rows behind; a new profile
-- must never take such an id, or it would inherit them. The id moves above every id in use
-- for the module whenever the proposed one is taken or has leftovers, under a lock held until
-- commit, so two workstations creating profiles in one module at once get distinct ids.
CREATE FUNCTION zat_next_free_perfil() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(TG_RELID::integer);
    IF EXISTS (SELECT 1 FROM perfiles WHERE id_modulo = NEW.id_modulo AND id_perfil = NEW.id_perfil)
       OR EXISTS (SELECT 1 FROM reportes_por_perfil WHERE id_modulo = NEW.id_modulo AND id_perfil = NEW.id_perfil)
       OR EXISTS (SELECT 1 FROM perfiles_por_usuario WHERE id_modulo = NEW.id_modulo AND id_perfil = NEW.id_perfil)
    THEN
        SELECT coalesce(max(id), 0) + 1 INTO NEW.id_perfil
          FROM (SELECT id_perfil AS id FROM perfiles WHERE id_modulo = NEW.id_modulo
                UNION ALL SELECT id_perfil FROM reportes_por_perfil WHERE id_modulo = NEW.id_modulo
                UNION ALL SELECT id_perfil FROM perfiles_por_usuario WHERE id_modulo = NEW.id_modulo) ids;
    END IF;
    RETURN NEW;
END $$;

DROP TRIGGER perfiles_id ON perfiles;
CREATE TRIGGER perfiles_id BEFORE INSERT ON perfiles
    FOR EACH ROW EXECUTE FUNCTION zat_next_free_perfil();

-- The main window lists a user's functions from this view: only profiles that count (the
-- user's row enabled, the profile and its module active) give user rows.
CREATE OR REPLACE VIEW vw_perfil_usuario AS
SELECT pu.id_pjf,
       m.id_modulo,
       m.nombre      AS modulo,
       m.estado      AS estado_modulo,
       m.comentario,
       m.icono       AS icono_modulo,
       m.bck_color,
       p.id_perfil,
       p.nombre      AS perfil,
       p.estado      AS estado_perfil,
       f.id_funcion,
       f.nombre      AS funcion,
       f.descripcion,
       f.icono       AS icono_funcion,
       f.formulario,
       f.contenedor,
       f.ref_app
  FROM perfiles_por_usuario pu
  JOIN perfiles p ON p.id_modulo = pu.id_modulo AND p.id_perfil = pu.id_perfil
  JOIN modulos m ON m.id_modulo = p.id_modulo
  LEFT JOIN funciones_por_perfil fp ON fp.id_modulo = p.id_modulo AND fp.id_perfil = p.id_perfil
  LEFT JOIN funciones f ON f.id_funcion = fp.id_funcion AND f.estado = 1
 WHERE pu.estado = 1 AND p.estado = 1 AND m.estado = 1
UNION ALL
SELECT NULL::integer, m.id_modulo, m.nombre, m.estado, m.comentario, m.icono, m.bck_color,
       NULL::integer, NULL::varchar, NULL::integer, NULL::integer, NULL::varchar,
       NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar
  FROM modulos m;
