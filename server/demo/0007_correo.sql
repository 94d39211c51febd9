-- Internal mail between the demo users, read and unread, from several senders, so the main
-- window's indicator has something to announce: the administrator (PJF 1) finds three unread
-- messages, one of them from the previous file. Ids follow the highest in use.
INSERT INTO mensajes (id_mensaje, id_tipo_de_mensaje, id_tipo_de_importancia, fecha_enviado, fecha_leido, subject, body,
                      de_pjf, a_pjf, deleted)
SELECT (SELECT coalesce(max(id_mensaje), 0) FROM mensajes) + n, 1, importancia, localtimestamp - enviado,
       CASE WHEN leido IS NULL THEN TIMESTAMP '1900-01-01' ELSE localtimestamp - leido END,
       asunto, cuerpo, de, a, TIMESTAMP '1900-01-01'
FROM (VALUES
 (1, 2, interval '2 hours', NULL::interval, 'Pedido de reactivos',
  E'Martín: se terminan los reactivos de nitratos.\nHay que pedir dos cajas antes del jueves.\nGracias, Lucía', 2, 1),
 (2, 1, interval '35 minutes', NULL, 'Turno de calibración',
  'El técnico del espectrofotómetro viene el lunes a las 9. ¿Podés confirmarle?', 3, 1),
 (3, 1, interval '3 days', interval '2 days 20 hours', 'Informe mensual',
  'Adjunto en la carpeta compartida el informe de muestras de mayo.', 2, 1),
 (4, 1, interval '6 days', interval '5 days', 'Vacaciones de invierno',
  E'Aviso que tomo vacaciones del 15 al 26 de julio.\nMe reemplaza Lucía. Julián', 3, 1),
 (5, 1, interval '1 day', NULL, 'Clientes nuevos',
  'Cargué tres clientes nuevos de la zona norte; revisá sus condiciones de pago.', 1, 2),
 (6, 2, interval '4 hours', interval '3 hours', 'Factura observada',
  'La factura 0001-00000245 tiene mal el CUIT. Hay que anularla y emitirla de nuevo.', 3, 2),
 (7, 1, interval '20 minutes', NULL, 'Clave inicial',
  'Julián: al entrar por primera vez el sistema te pide elegir tu clave.', 1, 3),
 (8, 1, interval '2 days', interval '1 day', 'Capacitación de seguridad',
  'La capacitación de bioseguridad es el martes a las 14 en la sala de reuniones.', 2, 3)
) AS v(n, importancia, enviado, leido, asunto, cuerpo, de, a);
