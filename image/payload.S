// The LZMA stream, which loader.ld places last in the image.

        .section .payload, "a"
        .incbin PAYLOAD_FILE
