-- The browser lists by name in the order it sends (name, then number and relation type): an
-- index in that order lets the list's cursor hand over its first rows without sorting them all.
CREATE INDEX pjf_lista_nombre ON pjf_lista (nombre_cliente, nro_cliente, id_tipo_relacion);
ANALYZE pjf_lista;
