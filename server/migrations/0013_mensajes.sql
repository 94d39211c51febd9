-- The audit window reads MENSAJES newest first a page at a time, continuing after the last row
-- it holds: (sent time, id) descending. A missing sent time sorts as 01/01/1900, as it shows.
CREATE INDEX mensajes_enviado_id ON mensajes ((coalesce(fecha_enviado, TIMESTAMP '1900-01-01')), id_mensaje);
