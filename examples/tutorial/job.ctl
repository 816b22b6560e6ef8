; Link the airfield and the town into one scenery file.
; The first name is the output, the others are its inputs.
linked.bgl
airfield.bgl
town.bgl
